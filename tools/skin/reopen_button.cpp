// show_zhuangbei.jpg: the button that reopens the side panel, a list icon with a drop arrow.
#include "pictures.h"

#include <cmath>

namespace skin {

namespace {

constexpr int kWidth = 42;
constexpr int kHeight = 23;

// Where the button lies on the main skin; its background is the bar's own at that place.
constexpr double kPlaceLeft = 886;
constexpr double kPlaceTop = 120;

constexpr Box kListIcon{8, 5, 27, 17};
constexpr Box kDropArrow{30, 10, 35, 12};

constexpr Rgb kGreyLight = Hex(0x8f99a4);
constexpr Rgb kGreyDark = Hex(0x5d6772);

void PaintListIcon(cairo_t* cr) {
    const Box& b = kListIcon;
    // Three rows, each a round bullet and a rounded line.
    for (int i = 0; i < 3; ++i) {
        const double y = b.top + i * 5;
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.left + 1.5, y + 1.5, 1.6, 0, 2 * M_PI);
        AddRoundedRectPath(cr, b.left + 5, y, b.Width() - 5, 3, 1.2);
    }
    SetLinearGradient(cr, 0, b.top, 0, b.bottom + 1, {{0, kGreyLight}, {1, kGreyDark}});
    cairo_fill(cr);
}

void PaintDropArrow(cairo_t* cr) {
    const Box& b = kDropArrow;
    cairo_move_to(cr, b.left, b.top);
    cairo_line_to(cr, b.right + 1, b.top);
    cairo_line_to(cr, b.CentreX(), b.bottom + 1);
    cairo_close_path(cr);
    SetColour(cr, kGreyDark);
    cairo_fill(cr);
}

}  // namespace

Picture PaintReopenButton(int scale) {
    Picture picture(kWidth, kHeight, scale);
    cairo_t* cr = picture.Cr();
    cairo_save(cr);
    cairo_translate(cr, -kPlaceLeft, -kPlaceTop);
    PaintNavigationBarBackground(cr);
    cairo_restore(cr);
    PaintListIcon(cr);
    PaintDropArrow(cr);
    return picture;
}

}  // namespace skin
