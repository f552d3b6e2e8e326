// TPicture: JPEG decoding with libjpeg into a cairo image surface.
#include "picture.h"

#include <cairo.h>

#include <cmath>

#include "toolkit/jpeg/errors.h"
#include "types.h"

namespace tk {

namespace {

cairo_surface_t* Decode(std::span<const unsigned char> bytes) {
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
    return surface;
}

// Device pixels to a unit of cr: the target's device scale (a window's, at a GDK scale above
// 1) times the scale of cr's own transformation.
double DevicePixelsPerUnit(cairo_t* cr) {
    double deviceX = 1, deviceY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &deviceX, &deviceY);
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    return deviceX * std::hypot(dx, dy);
}

}  // namespace

TPicture::~TPicture() {
    if (surface_)
        cairo_surface_destroy(surface_);
    if (double_)
        cairo_surface_destroy(double_);
}

void TPicture::LoadFromJpeg(std::span<const unsigned char> bytes) {
    cairo_surface_t* surface = Decode(bytes);
    if (surface_)
        cairo_surface_destroy(surface_);
    if (double_)
        cairo_surface_destroy(double_);
    double_ = nullptr;
    surface_ = surface;
    width_ = cairo_image_surface_get_width(surface);
    height_ = cairo_image_surface_get_height(surface);
}

void TPicture::LoadDoubleFromJpeg(std::span<const unsigned char> bytes) {
    cairo_surface_t* surface = Decode(bytes);
    if (cairo_image_surface_get_width(surface) != 2 * width_ ||
        cairo_image_surface_get_height(surface) != 2 * height_) {
        const std::string size = std::to_string(cairo_image_surface_get_width(surface)) + " x " +
                                 std::to_string(cairo_image_surface_get_height(surface));
        cairo_surface_destroy(surface);
        throw Error("The double picture is " + size + " pixels, not twice the picture's " +
                    std::to_string(width_) + " x " + std::to_string(height_));
    }
    cairo_surface_set_device_scale(surface, 2, 2);
    if (double_)
        cairo_surface_destroy(double_);
    double_ = surface;
}

void TPicture::Draw(cairo_t* cr) const {
    if (!surface_)
        return;
    const double scale = DevicePixelsPerUnit(cr);
    const bool useDouble = double_ && scale > 1.0;
    cairo_set_source_surface(cr, useDouble ? double_ : surface_, 0, 0);
    // At the source's own resolution cairo copies the pixels whatever the filter.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

}  // namespace tk
