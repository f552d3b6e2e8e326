// Test pages whose links load a frame of a page that is already in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace portal {

// The left half of the page is a link (#to-frame) aimed at the frame on the right half
// (#inner, name "inner"), which starts with FramedPage("0") and is sent FramedPage("1").
std::string FrameLinksPage();
// A frame's page N (0, 1 or 2): the whole of it is a link (#next) to page N + 1, in the frame
// itself, and on page 2 to its own anchor (#end). Its background is white for 0, #00ff00 for 1
// and #0000ff for 2; when its address moved to an anchor (hashchange) it turns #ff0000 and says
// so: GET echo?via=framed-anchor-done. Nothing for another N.
std::optional<std::string> FramedPage(std::string_view n);

}  // namespace portal
