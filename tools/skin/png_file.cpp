// Writes a finished picture as a PNG through cairo.
#include "png_file.h"

#include <stdexcept>
#include <string>

#include "output_file.h"

namespace skin {

namespace {

// Encodes in memory: cairo passes the PNG to the callback piece by piece, and the string behind
// `closure` collects the pieces. An encoding failure throws before the target is touched.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void WritePng(const Picture& picture, const std::filesystem::path& path) {
    // Finishes any pending drawing before the surface's pixels are read.
    cairo_surface_flush(picture.Surface());
    std::string bytes;
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(picture.Surface(), &Append, &bytes);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot encode " + path.string() + ": " +
                                 cairo_status_to_string(status));
    ReplaceFile(path, bytes);
}

}  // namespace skin
