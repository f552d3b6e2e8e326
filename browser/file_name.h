// The plain file name a download is proposed under, from the name a server or page gave.
#pragma once

#include <string>
#include <string_view>

namespace browser {

// The longest file name most Linux file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// `suggested` reduced to a name that can only mean a file in the folder the user picks: the
// last path component, valid UTF-8, no control characters, no leading dots or spaces, at most
// kMaxFileNameBytes bytes (the extension kept where it fits). Empty when nothing is left.
std::string PlainFileName(std::string_view suggested);

}  // namespace browser
