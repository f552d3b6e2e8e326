// right.jpg: the side panel's background, with its header, title and close tab.
#include "pictures.h"

#include <cmath>

namespace skin {

namespace {

// Paints a fixed layout from back to front on one cairo context: bands over the whole area, then
// the gift box, title and close tab on top. All positions are in unscaled pixels; the scale goes
// only to the picture. The painters share the context, so a clip left behind would carry into the
// next one.
constexpr int kWidth = 208;
constexpr int kHeight = 479;
// Edges name the last pixel inside: width 208 gives 207, height 479 gives 478.
constexpr int kRight = kWidth - 1;
constexpr int kBottom = kHeight - 1;

// Header rows 0 to 49, the single rows 50 to 52 and the body from 53 adjoin, so moving one edge
// means moving its neighbour.
constexpr Box kHeader{0, 0, kRight, 49};
constexpr int kUpperLightRow = 50;
constexpr int kTealRow = 51;
constexpr int kLowerLightRow = 52;
constexpr Box kBody{0, 53, kRight, kBottom};
constexpr int kOuterBorderColumn = 0;
constexpr int kInnerBorderColumn = 1;

// The picture lies 2 rows above the panel, so its header shows from row 2 on.
constexpr double kHeaderVisibleCentreY = 26;
constexpr Box kGiftBox{19, 9, 55, 43};
constexpr Box kTitle{66, 12, 177, 40};
constexpr const char* kTitleText = "教学装备展示";
constexpr Box kCloseTab{179, 0, 201, 23};
constexpr double kCrossHalf = 4.5;

constexpr Rgb kWhite = Hex(0xffffff);
constexpr Rgb kTeal = Hex(0x008080);
constexpr Rgb kOrangeRed = Hex(0xe8501a);

void PaintBands(cairo_t* cr) {
    FillBoxVertically(cr, kHeader, {{0, Hex(0xfdfeff)}, {1, Hex(0xe8eff5)}});
    FillRow(cr, kUpperLightRow, 0, kRight, Hex(0xf2f6f9));
    FillRow(cr, kTealRow, 0, kRight, kTeal);
    FillRow(cr, kLowerLightRow, 0, kRight, Hex(0xe6f2f2));
    FillBox(cr, kBody, kWhite);
    // The border columns come last because they run the full height, across every band.
    FillColumn(cr, kOuterBorderColumn, 0, kBottom, Hex(0x9ea9b4));
    FillColumn(cr, kInnerBorderColumn, 0, kBottom, Hex(0xc9d1d9));
}

void PaintGiftBox(cairo_t* cr) {
    const Box& b = kGiftBox;
    cairo_save(cr);
    AddBoxPath(cr, b);
    // Holds the drawing inside its box; the restore at the end lifts the clip, which would
    // otherwise cut off the title.
    cairo_clip(cr);

    const double cx = b.CentreX();
    // The lid spans 20 to 28. The body runs from 28 to 43.5, so its 1-wide outline ends at 44, the
    // box's lower edge.
    const double lidTop = b.top + 11, lidBottom = lidTop + 8;
    const Rgb gold = Hex(0xf6c343), goldDark = Hex(0xc98b12);

    // Bow: two loops and their knot.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, lidTop);
        cairo_curve_to(cr, cx + side * 4, lidTop - 12, cx + side * 15, lidTop - 11, cx + side * 10,
                       lidTop - 1);
        cairo_close_path(cr);
    }
    SetLinearGradient(cr, 0, b.top, 0, lidTop, {{0, Hex(0xffe07a)}, {1, goldDark}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, goldDark);
    cairo_stroke(cr);

    // Box body beneath the lid, then the lid, a little wider.
    AddRoundedRectPath(cr, b.left + 3.5, lidBottom, b.Width() - 7,
                       b.bottom + 1 - lidBottom - 0.5, 2);
    SetLinearGradient(cr, b.left, 0, b.right + 1, 0,
                      {{0, Hex(0xd8343a)}, {0.4, Hex(0xef4b4b)}, {1, Hex(0xb5202a)}});
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x8e1820));
    cairo_stroke(cr);
    AddRoundedRectPath(cr, b.left + 0.5, lidTop, b.Width() - 1, lidBottom - lidTop, 2);
    SetLinearGradient(cr, 0, lidTop, 0, lidBottom,
                      {{0, Hex(0xff6b68)}, {1, Hex(0xd32f36)}});
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x8e1820));
    cairo_stroke(cr);

    // Ribbon down the middle.
    cairo_rectangle(cr, cx - 3, lidTop, 6, b.bottom + 1 - lidTop - 1);
    // The ribbon ends at 43, leaving the body's bottom outline, 43 to 44, uncovered.
    SetLinearGradient(cr, cx - 3, 0, cx + 3, 0, {{0, gold}, {0.5, Hex(0xffe58f)}, {1, goldDark}});
    cairo_fill(cr);
    cairo_arc(cr, cx, lidTop, 3, 0, 2 * M_PI);
    SetColour(cr, goldDark);
    cairo_fill(cr);

    // Shine on the lid.
    cairo_rectangle(cr, b.left + 3, lidTop + 1.5, 10, 1.6);
    SetColour(cr, kWhite, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
}

void PaintTitle(cairo_t* cr) {
    TextStyle title{0, true, kOrangeRed};
    // Replaces the placeholder size 0 with one fitted to the title box's width.
    title.pixelSize = PixelSizeForInkWidth(cr, kTitleText, title, kTitle.Width());
    PaintWithShadow(cr, 0, 1, kWhite, 0.9, [&] {
        // 26 is the middle of the visible header rows 2 to 49: (2 + 50) / 2.
        DrawTextCentred(cr, kTitleText, title, kTitle.CentreX(), kHeaderVisibleCentreY);
    });
}

void PaintCloseTab(cairo_t* cr) {
    const Box& b = kCloseTab;
    // Square at the top, where it hangs from the panel's edge, rounded below.
    const double x = b.left, y = b.top - 6, w = b.Width(), h = b.Height() + 6;
    // Starting at -6 with radius 5 puts the upper round corners outside the picture, which leaves
    // the visible top square.
    AddRoundedRectPath(cr, x, y, w, h, 5);
    SetLinearGradient(cr, 0, b.top, 0, b.bottom + 1,
                      {{0, Hex(0x4c9ae6)}, {0.5, Hex(0x2a78cf)}, {1, Hex(0x1a5cad)}});
    cairo_fill(cr);
    // Inset by half a pixel so that the 1-wide outline stays within the tab's edge.
    AddRoundedRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, 4.5);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x134b8e));
    cairo_stroke(cr);

    // The cross sits in the part of the tab that the panel shows (rows 2 on).
    const double cx = b.CentreX(), cy = (2 + b.bottom + 1) / 2.0;
    // With the tab's bottom at 23, `cy` is (2 + 24) / 2 = 13, so the cross's line ends lie at 8.5
    // and 17.5.
    PaintWithShadow(cr, 0, 1, Hex(0x0b3466), 0.5, [&] {
        cairo_move_to(cr, cx - kCrossHalf, cy - kCrossHalf);
        cairo_line_to(cr, cx + kCrossHalf, cy + kCrossHalf);
        cairo_move_to(cr, cx + kCrossHalf, cy - kCrossHalf);
        cairo_line_to(cr, cx - kCrossHalf, cy + kCrossHalf);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, kWhite);
        cairo_stroke(cr);
    });
}

}  // namespace

Picture PaintSidePanel(int scale) {
    Picture picture(kWidth, kHeight, scale);
    cairo_t* cr = picture.Cr();
    PaintBands(cr);
    PaintGiftBox(cr);
    PaintTitle(cr);
    PaintCloseTab(cr);
    return picture;
}

}  // namespace skin
