// Writing a finished output file: beside the target first, then renamed over it.
#include "output_file.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace skin {

// Goes through a neighbouring name, icon.png.partial for icon.png, so the rename stays within one
// directory, and removes that file on either failure.
void ReplaceFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a write that fails only then still shows in the check
        // below.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        // Copied first, because the cleanup overwrites `error`.
        const std::string reason = error.message();
        std::filesystem::remove(partial, error);
        throw std::runtime_error("cannot replace " + path.string() + ": " + reason);
    }
}

}  // namespace skin
