// The program icon, a row of book spines standing on a shelf: icon.jpg and the icon theme's sizes.
#include "pictures.h"

#include <cmath>

namespace skin {

namespace {

constexpr int kSize = 256;  // the artwork's own size; other sizes are scaled from it

constexpr double kShelfTop = 204;
constexpr double kShelfBottom = 222;
constexpr double kFirstSpineLeft = 16;
constexpr double kSpineGap = 3;

struct Spine {
    double width, height;
    Rgb colour;
    int bands;  // gold bands near the top and the bottom
};

constexpr Spine kSpines[] = {
    // width height colour          bands
    {30, 150, Hex(0xd9403a), 2},
    {26, 128, Hex(0xf29a2e), 1},
    {34, 170, Hex(0x379a5a), 2},
    {27, 138, Hex(0x1f9aa8), 1},
    {32, 158, Hex(0x7c55c4), 2},
};
// The last book leans to the left on the last standing one, which is taller than the point
// where they touch.
constexpr Spine kLeaningSpine{28, 136, Hex(0x3a7bd8), 2};
constexpr double kLeaningAngle = 0.32;  // radians

constexpr Rgb kWhite = Hex(0xffffff);
constexpr Rgb kBlack = Hex(0x000000);

void PaintBackground(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    SetLinearGradient(cr, 0, 0, 0, kSize, {{0, Hex(0x3a8ee6)}, {1, Hex(0x0f3f7e)}});
    cairo_fill(cr);
    SetRadialGradient(cr, 80, 40, 220, {{0, kWhite, 0.28}, {1, kWhite, 0}});
    cairo_paint(cr);
}

// One spine with its foot at (0, 0) and its left edge at x 0, rising upward.
void PaintSpine(cairo_t* cr, const Spine& s) {
    const double top = -s.height;
    AddRoundedRectPath(cr, 0, top, s.width, s.height, 3);
    // Rounded like a real spine: dark at the edges, a highlight left of the middle.
    SetLinearGradient(cr, 0, 0, s.width, 0,
                      {{0, Mix(s.colour, kBlack, 0.35)},
                       {0.3, Mix(s.colour, kWhite, 0.30)},
                       {0.55, s.colour},
                       {1, Mix(s.colour, kBlack, 0.40)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, Mix(s.colour, kBlack, 0.55));
    cairo_stroke(cr);

    const Rgb gold = Hex(0xf7d37a);
    auto band = [&](double y) {
        cairo_rectangle(cr, 1, y, s.width - 2, 3);
        SetLinearGradient(cr, 0, 0, s.width, 0,
                          {{0, Mix(gold, kBlack, 0.3)},
                           {0.3, Hex(0xfff2c4)},
                           {1, Mix(gold, kBlack, 0.35)}});
        cairo_fill(cr);
    };
    band(top + 10);
    band(-14);
    if (s.bands > 1) {
        band(top + 16);
        band(-20);
    }

    // A pale title label with two lines of lettering.
    const double labelTop = top + s.height * 0.26, labelHeight = s.height * 0.30;
    AddRoundedRectPath(cr, 4.5, labelTop, s.width - 9, labelHeight, 2);
    SetColour(cr, Hex(0xfbf4e2), 0.92);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double mid = s.width / 2;
    cairo_move_to(cr, mid - 2.8, labelTop + 7);
    cairo_line_to(cr, mid - 2.8, labelTop + labelHeight - 7);
    cairo_move_to(cr, mid + 2.8, labelTop + 10);
    cairo_line_to(cr, mid + 2.8, labelTop + labelHeight - 12);
    SetColour(cr, Mix(s.colour, kBlack, 0.45), 0.75);
    cairo_stroke(cr);
}

void PaintShelf(cairo_t* cr) {
    // Shadow the books cast on the back wall, then the board.
    cairo_rectangle(cr, 10, kShelfTop - 6, kSize - 20, 6);
    SetLinearGradient(cr, 0, kShelfTop - 6, 0, kShelfTop, {{0, kBlack, 0}, {1, kBlack, 0.25}});
    cairo_fill(cr);
    AddRoundedRectPath(cr, 8, kShelfTop, kSize - 16, kShelfBottom - kShelfTop, 3);
    SetLinearGradient(cr, 0, kShelfTop, 0, kShelfBottom,
                      {{0, Hex(0xd19a5e)}, {0.35, Hex(0xb27a41)}, {1, Hex(0x7a4b22)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 10, kShelfTop + 1, kSize - 20, 1.5);
    SetColour(cr, Hex(0xf2c894), 0.8);
    cairo_fill(cr);
    cairo_rectangle(cr, 14, kShelfBottom, kSize - 28, 7);
    SetLinearGradient(cr, 0, kShelfBottom, 0, kShelfBottom + 7,
                      {{0, kBlack, 0.35}, {1, kBlack, 0}});
    cairo_fill(cr);
}

}  // namespace

Picture PaintProgramIcon() {
    return PaintProgramIconAt(kSize);
}

Picture PaintProgramIconAt(int size) {
    Picture picture(size, size);
    cairo_t* cr = picture.Cr();
    cairo_scale(cr, double(size) / kSize, double(size) / kSize);
    PaintBackground(cr);
    PaintShelf(cr);

    double x = kFirstSpineLeft;
    for (const Spine& spine : kSpines) {
        cairo_save(cr);
        cairo_translate(cr, x, kShelfTop);
        PaintSpine(cr, spine);
        cairo_restore(cr);
        x += spine.width + kSpineGap;
    }

    // Tipped over its lower left corner until its top left corner meets the standing row.
    cairo_save(cr);
    const double standingRight = x - kSpineGap;
    const double footX = standingRight + kLeaningSpine.height * std::sin(kLeaningAngle);
    cairo_translate(cr, footX, kShelfTop);
    cairo_rotate(cr, -kLeaningAngle);
    PaintSpine(cr, kLeaningSpine);
    cairo_restore(cr);
    return picture;
}

}  // namespace skin
