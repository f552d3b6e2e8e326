// Writing a finished output file so that a failure never leaves a cut-off one behind.
#pragma once

#include <filesystem>
#include <string>

namespace skin {

// Writes `bytes` beside `path` first, then renames it over `path`. Throws std::runtime_error.
void ReplaceFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace skin
