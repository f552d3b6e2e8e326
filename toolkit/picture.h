// TPicture: an RGB picture decoded from JPEG bytes, with an optional variant at twice the
// pixel size for screens with more than one device pixel to a unit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace tk {

class TPicture {
public:
    TPicture() = default;
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Decodes a baseline or progressive JPEG; throws tk::Error on corrupt data.
    void LoadFromJpeg(std::span<const unsigned char> bytes);
    // The same picture drawn at twice the width and height; throws tk::Error on a corrupt
    // header or another size. It is decoded when first drawn (at one device pixel to a unit,
    // never: the main window's takes 20 ms); should the rest of its data be corrupt, the
    // picture itself is drawn in its place. Loading the picture itself again forgets it.
    void LoadDoubleFromJpeg(std::span<const unsigned char> bytes);
    bool Empty() const { return surface_ == nullptr; }
    // In units (the pixels of the picture itself).
    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_surface_t* Surface() const { return surface_; }
    // Nullptr without one; its device scale is 2, so it is drawn in units like Surface().
    // Decoded on the first call.
    cairo_surface_t* DoubleSurface() const;

    // Paints the picture at the origin of cr, from the variant that suits the device pixels
    // cr has to a unit: the double one above one pixel (scaled with a good filter unless at
    // exactly two), else the picture itself.
    void Draw(cairo_t* cr) const;

private:
    void ForgetDouble();

    cairo_surface_t* surface_ = nullptr;
    mutable cairo_surface_t* double_ = nullptr;
    mutable std::vector<unsigned char> doubleJpeg_;  // until decoded
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tk
