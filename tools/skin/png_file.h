// Writes a finished picture as a PNG, for the program icon in the desktop's icon theme.
#pragma once

#include "draw.h"

#include <filesystem>

namespace skin {

// Encodes with cairo, which writes no time stamp, and replaces `path` only once the whole file
// is written. Throws std::runtime_error.
void WritePng(const Picture& picture, const std::filesystem::path& path);

}  // namespace skin
