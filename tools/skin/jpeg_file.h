// Writes a finished picture as a baseline JPEG with JFIF and Exif headers.
#pragma once

#include "draw.h"

#include <filesystem>

namespace skin {

// Encodes at quality 92 with full-resolution colour (4:4:4) and optimised Huffman tables,
// and replaces `path` only once the whole file is written. Throws std::runtime_error.
void WriteJpeg(const Picture& picture, const std::filesystem::path& path);

}  // namespace skin
