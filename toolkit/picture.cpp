// TPicture: JPEG decoding with libjpeg into a cairo image surface.
#include "picture.h"

#include <cairo.h>

#include "toolkit/jpeg/errors.h"
#include "types.h"

namespace tk {

TPicture::~TPicture() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

void TPicture::LoadFromJpeg(std::span<const unsigned char> bytes) {
    if (bytes.empty())
        throw Error("The picture is empty");
    jpeg::ErrorManager errors;
    jpeg_decompress_struct info{};
    cairo_surface_t* surface = nullptr;  // made inside, freed outside when the decoding fails
    const bool decoded = jpeg::Run(info, errors, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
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
    });
    if (!decoded) {
        if (surface)
            cairo_surface_destroy(surface);
        throw Error(std::string("The picture cannot be decoded: ") + errors.message);
    }
    cairo_surface_mark_dirty(surface);
    if (surface_)
        cairo_surface_destroy(surface_);
    surface_ = surface;
    width_ = cairo_image_surface_get_width(surface);
    height_ = cairo_image_surface_get_height(surface);
}

}  // namespace tk
