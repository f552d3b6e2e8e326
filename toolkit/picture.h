// TPicture: an RGB picture decoded from JPEG bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace tk {

class TPicture {
public:
    TPicture() = default;
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Decodes a baseline or progressive JPEG; throws tk::Error on corrupt data.
    void LoadFromJpeg(std::span<const unsigned char> bytes);
    bool Empty() const { return surface_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_surface_t* Surface() const { return surface_; }

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tk
