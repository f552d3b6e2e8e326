// TPicture: JPEG decoding with libjpeg into a cairo image surface.
#include "picture.h"

#include <csetjmp>
#include <cstdio>

#include <cairo.h>
#include <jpeglib.h>

#include "types.h"

namespace tk {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back out.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void ExitOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// Warnings (such as data ending early) mean a damaged picture: treat them as errors too.
void ExitOnWarning(j_common_ptr info, int level) {
    if (level < 0)
        ExitOnError(info);
}

// Decodes into `surface`; returns false with the message in `errors` on failure. Kept free of
// C++ objects so that the jump out of libjpeg skips no destructor.
bool Decode(const unsigned char* data, unsigned long size, ErrorManager& errors,
            cairo_surface_t*& surface) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitOnError;
    errors.base.emit_message = ExitOnWarning;
    surface = nullptr;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        if (surface)
            cairo_surface_destroy(surface);
        surface = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Cairo's RGB24 is B, G, R, unused in memory on little-endian machines.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width),
                                         int(info.output_height));
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + std::size_t(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return true;
}

}  // namespace

TPicture::~TPicture() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

void TPicture::LoadFromJpeg(std::span<const unsigned char> bytes) {
    if (bytes.empty())
        throw Error("The picture is empty");
    ErrorManager errors{};
    cairo_surface_t* surface = nullptr;
    if (!Decode(bytes.data(), bytes.size(), errors, surface))
        throw Error(std::string("The picture cannot be decoded: ") + errors.message);
    if (surface_)
        cairo_surface_destroy(surface_);
    surface_ = surface;
    width_ = cairo_image_surface_get_width(surface);
    height_ = cairo_image_surface_get_height(surface);
}

}  // namespace tk
