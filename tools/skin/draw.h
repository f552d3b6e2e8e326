// Shared drawing helpers of the skin generator: pictures, boxes, colours, gradients, text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace skin {

// A colour with components from 0 to 1.
struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// Mixes a toward b: t = 0 gives a, t = 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);

// A rectangle of whole pixels, both ends included, as the window layout writes its ranges.
struct Box {
    int left, top, right, bottom;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    double CentreX() const { return (left + right + 1) / 2.0; }
    double CentreY() const { return (top + bottom + 1) / 2.0; }
};

// An opaque picture being drawn: an RGB cairo image surface with its drawing context. At a
// scale above 1 the surface has `scale` pixels for each unit of the drawing, and the context
// draws in units, so the same painter gives the high-resolution variant of a picture.
class Picture {
public:
    Picture(int width, int height, int scale = 1);

    cairo_t* Cr() const { return cr_.get(); }
    cairo_surface_t* Surface() const { return surface_.get(); }
    // In pixels of the surface.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Scale() const { return scale_; }

private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    struct ContextDeleter {
        void operator()(cairo_t* c) const { cairo_destroy(c); }
    };

    int width_;
    int height_;
    int scale_;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
    std::unique_ptr<cairo_t, ContextDeleter> cr_;
};

// One stop of a gradient: offset from 0 to 1 along it, colour, opacity.
struct Stop {
    double offset;
    Rgb colour;
    double alpha = 1.0;
};

void SetColour(cairo_t* cr, Rgb colour, double alpha = 1.0);

// Gradients as cairo sources, from (x0, y0) to (x1, y1).
void SetLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<Stop> stops);
void SetRadialGradient(cairo_t* cr, double cx, double cy, double radius,
                       std::initializer_list<Stop> stops);

// Paths.
void AddBoxPath(cairo_t* cr, Box box);
void AddRoundedRectPath(cairo_t* cr, double x, double y, double width, double height,
                        double radius);
void AddRoundedBoxPath(cairo_t* cr, Box box, double radius);

// Fills of whole-pixel boxes.
void FillBox(cairo_t* cr, Box box, Rgb colour);
void FillBoxVertically(cairo_t* cr, Box box, std::initializer_list<Stop> stops);
void FillRow(cairo_t* cr, int y, int left, int right, Rgb colour);
void FillColumn(cairo_t* cr, int x, int top, int bottom, Rgb colour);

// Draws `draw` into a group and paints it with a soft offset shadow beneath, so a white glyph
// keeps its edge on any background.
template <typename Draw>
void PaintWithShadow(cairo_t* cr, double dx, double dy, Rgb shadow, double alpha, Draw draw) {
    cairo_push_group(cr);
    draw();
    cairo_pattern_t* glyph = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    SetColour(cr, shadow, alpha);
    cairo_mask(cr, glyph);
    cairo_restore(cr);
    cairo_set_source(cr, glyph);
    cairo_paint(cr);
    cairo_pattern_destroy(glyph);
}

// Text, always in "Noto Sans CJK SC" with fixed rendering options.
struct TextStyle {
    double pixelSize;
    bool bold = false;
    Rgb colour = Hex(0x000000);
    // Snaps strokes to whole pixels in both directions: crisper small CJK text, at the price
    // of uneven Latin letter spacing. Otherwise strokes snap only vertically.
    bool snapStems = false;
};

// The ink (what the glyphs actually cover) of a text, relative to its layout origin.
struct InkExtents {
    double x, y, width, height;
};

InkExtents MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style);

// Draws text with the left and top edges of its ink at the given place (rounded to whole
// pixels, so horizontal stems and the baseline stay on the pixel grid).
void DrawText(cairo_t* cr, const std::string& text, const TextStyle& style, double inkLeft,
              double inkTop);

// Draws text with the left edge of its ink at inkLeft and its baseline on row `baseline`, so
// texts of different sizes line up.
void DrawTextOnBaseline(cairo_t* cr, const std::string& text, const TextStyle& style,
                        double inkLeft, double baseline);

// Draws text centred on (centreX, centreY) by its ink.
void DrawTextCentred(cairo_t* cr, const std::string& text, const TextStyle& style, double centreX,
                     double centreY);

// The largest pixel size (in quarter pixels) at which the text, drawn in `style` otherwise,
// has ink at most `inkWidth` wide.
double PixelSizeForInkWidth(cairo_t* cr, const std::string& text, TextStyle style,
                            double inkWidth);

}  // namespace skin
