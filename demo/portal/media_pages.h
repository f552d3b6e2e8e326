// Test pages around the files of --files: a link to one, and a player that reports how it plays.
#pragma once

#include <string>
#include <string_view>

namespace portal {

// A page whose top 200 pixels are a link to files/NAME (with ?attachment when asked), `#file-link`;
// in a frame, the page is an iframe of that page as wide and high, so that the link is followed
// inside the frame.
std::string FileLinkPage(std::string_view name, bool attachment);
std::string FileLinkFramePage(std::string_view name, bool attachment);

// A <video> or <audio> (`kind`) of files/NAME below a button `#play` (the top 120 pixels) that
// plays it. Once its currentTime has passed 1 s it requests
// echo?via=media-played&name=NAME&can_play=C&time=T, and on an error
// echo?via=media-failed&name=NAME&can_play=C&code=N (N the error's code, or the name of play()'s
// refusal); C is canPlayType(`type`). Empty for a kind that is neither.
std::string MediaPage(std::string_view kind, std::string_view name, std::string_view type);

}  // namespace portal
