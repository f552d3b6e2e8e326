// TPicture: JPEG decoding with libjpeg into a cairo image surface.
#include "picture.h"

#include <cairo.h>
#include <glib.h>

#include <cmath>
#include <utility>

#include "toolkit/jpeg/errors.h"
#include "types.h"

namespace tk {

namespace {

// Reads the JPEG's header, then runs `rest` on the codec (which libjpeg may leave by a jump:
// nothing in it may need destroying); throws tk::Error when libjpeg reports an error or a
// warning on the way.
template <typename Rest>
void ReadJpeg(std::span<const unsigned char> bytes, Rest&& rest) {
    if (bytes.empty())
        throw Error("The picture is empty");
    jpeg::ErrorManager errors;
    jpeg_decompress_struct info{};
    const bool read = jpeg::Run(info, errors, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        rest(info);
    });
    if (!read)
        throw Error(std::string("The picture cannot be decoded: ") + errors.message);
}

cairo_surface_t* Decode(std::span<const unsigned char> bytes) {
    cairo_surface_t* surface = nullptr;  // made inside, freed outside when the decoding fails
    try {
        ReadJpeg(bytes, [&](jpeg_decompress_struct& info) {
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
    } catch (const Error&) {
        if (surface)
            cairo_surface_destroy(surface);
        throw;
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The width and height a JPEG's header gives, read without decoding the picture.
std::pair<int, int> SizeOf(std::span<const unsigned char> bytes) {
    std::pair<int, int> size;
    ReadJpeg(bytes, [&](const jpeg_decompress_struct& info) {
        size = {int(info.image_width), int(info.image_height)};
    });
    return size;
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
    ForgetDouble();
    surface_ = surface;
    width_ = cairo_image_surface_get_width(surface);
    height_ = cairo_image_surface_get_height(surface);
}

void TPicture::LoadDoubleFromJpeg(std::span<const unsigned char> bytes) {
    const auto [width, height] = SizeOf(bytes);
    if (width != 2 * width_ || height != 2 * height_)
        throw Error("The double picture is " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels, not twice the picture's " +
                    std::to_string(width_) + " x " + std::to_string(height_));
    ForgetDouble();
    doubleJpeg_.assign(bytes.begin(), bytes.end());
}

cairo_surface_t* TPicture::DoubleSurface() const {
    if (!double_ && !doubleJpeg_.empty()) {
        try {
            double_ = Decode(doubleJpeg_);
            cairo_surface_set_device_scale(double_, 2, 2);
        } catch (const Error& error) {  // its header was sound: drawn from the picture itself
            g_warning("%s", error.what());
        }
        doubleJpeg_.clear();
        doubleJpeg_.shrink_to_fit();
    }
    return double_;
}

void TPicture::ForgetDouble() {
    if (double_)
        cairo_surface_destroy(double_);
    double_ = nullptr;
    doubleJpeg_.clear();
}

void TPicture::Draw(cairo_t* cr) const {
    if (!surface_)
        return;
    const double scale = DevicePixelsPerUnit(cr);
    cairo_surface_t* source = surface_;
    if (scale > 1.0 && DoubleSurface())
        source = double_;
    cairo_set_source_surface(cr, source, 0, 0);
    // At the source's own resolution cairo copies the pixels whatever the filter.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

}  // namespace tk
