// main.jpg: the main window's skin, from the title strip down to the footer.
#include "pictures.h"
#include "tile_icons.h"

#include <cmath>

namespace skin {

namespace {

// Sizes and positions below are in drawing units, not surface pixels: at scale 2 the same numbers
// fill a picture of 1856 by 1356 pixels. Boxes include both ends, so the last column is kWidth - 1
// = 927.
constexpr int kWidth = 928;
constexpr int kHeight = 678;
constexpr int kRight = kWidth - 1;

// Bands, from the top.
constexpr int kTopLineRow = 0;
constexpr Box kTitleStrip{0, 1, kRight, 113};
constexpr int kTitleStripLineRow = 114;
constexpr int kNavigationBarLineRow = 149;
constexpr Box kContentArea{0, 150, kRight, 631};
constexpr int kFooterLineRow = 632;
constexpr Box kFooter{0, 633, kRight, 676};
constexpr int kBottomLineRow = 677;

// Title strip.
constexpr double kProductNameLeft = 12;
constexpr double kProductNameBaseline = 19;
constexpr const char* kProductName = "Tandrel资源平台";
constexpr const char* kVersion = "V2.6";
// The zone is the faint backdrop of the button, the bar or cross is the glyph drawn on it. The
// glyph box has to stay inside its zone.
constexpr Box kMinimiseZone{879, 4, 898, 21};
constexpr Box kMinimiseBar{884, 11, 894, 13};
constexpr Box kCloseZone{903, 2, 923, 21};
constexpr Box kCloseCross{907, 7, 917, 16};

// One tile of the title strip. The columns left and right are both included; the rows are the same
// for the whole set and come from kTileTop and kTileBottom. The two colours go to the icon, not to
// the pane behind it.
struct SectionTile {
    int left, right;
    const char* caption;
    TileGlyph glyph;
    Rgb light, dark;
};

// Rows 25 to 106 hold the icon, 50 units from 30 to 80, and below it the caption, whose ink is
// centred on 93.5. A larger icon would run into the caption.
constexpr int kTileTop = 25;
constexpr int kTileBottom = 106;
constexpr double kTileIconSize = 50;
constexpr double kTileIconTop = 30;
constexpr double kTileCaptionCentreY = 93.5;

// The tiles are not all equally wide: 605 to 675 and 720 to 790 cover 71 columns, the others 70.
// Positions inside a tile are therefore worked out from its own box.
constexpr SectionTile kSectionTiles[] = {
    // left right  caption     glyph                        light            dark
    {31, 100, "点此登陆", TileGlyph::ComputerMouse, Hex(0xff94c2), Hex(0xe03a7a)},
    {146, 215, "云盘资源", TileGlyph::MagnifyingGlass, Hex(0xffd95a), Hex(0xe99a00)},
    {261, 330, "上传分享", TileGlyph::Pencil, Hex(0xffaa55), Hex(0xe8610a)},
    {376, 445, "今日排行", TileGlyph::HierarchyChart, Hex(0xf27ae4), Hex(0xb0179c)},
    {490, 559, "个人信息", TileGlyph::Person, Hex(0x78cdff), Hex(0x1c86e0)},
    {605, 675, "修改密码", TileGlyph::GearWheel, Hex(0x8fb0ff), Hex(0x3a55d6)},
    {720, 790, "我要注册", TileGlyph::Notepad, Hex(0xff8a7a), Hex(0xd8262a)},
    {834, 903, "点此退出", TileGlyph::House, Hex(0x6fe0f7), Hex(0x1597c9)},
};

// Navigation bar, from the left.
constexpr Box kHomeHouse{15, 122, 35, 143};
// Two columns wide, a dark one at 47 and a light one at 48; kBackSeparator is a single dark
// column.
constexpr Box kHomeSeparator{47, 119, 48, 144};
constexpr Box kBackArrow{63, 122, 82, 142};
constexpr Box kBackSeparator{98, 119, 98, 144};
constexpr Box kForwardArrow{113, 122, 131, 142};
constexpr Box kPositionBox{148, 119, 719, 144};
// The divider takes column 682 and the refresh compartment 683 to 718, rows 120 to 143. That
// leaves column 719 and rows 119 and 144 to the border of kPositionBox.
constexpr int kPositionBoxDividerColumn = 682;
constexpr Box kRefreshCompartment{683, 120, 718, 143};
constexpr Box kFolderIcon{156, 124, 176, 140};
constexpr Box kLeadArrow{184, 129, 186, 135};
// The box limits the text rather than placing it: the type size is derived from its width and the
// ink is centred in it.
constexpr Box kPositionWords{198, 125, 240, 138};
constexpr const char* kPositionWordsText = "当前位置";
constexpr Box kTrailArrow{262, 129, 264, 135};
constexpr Box kDropArrow{668, 130, 673, 133};
constexpr Box kRefreshMark{691, 125, 709, 139};

// Footer.
constexpr Box kLogoSquare{784, 645, 803, 663};
constexpr double kFooterTitleLeft = 810;
constexpr const char* kFooterTitle = "Tandrel资源平台";

// Palette.
constexpr Rgb kWhite = Hex(0xffffff);
// Serves both as the line above and below the title strip and as the shadow colour of the texts
// and glyphs on it.
constexpr Rgb kDarkLine = Hex(0x0a2f5c);
constexpr Rgb kStripTop = Hex(0x2c88de);
constexpr Rgb kStripMiddle = Hex(0x1a68bd);
constexpr Rgb kStripBottom = Hex(0x0e4a90);
constexpr Rgb kBarTop = Hex(0xfafbfc);
constexpr Rgb kBarBottom = Hex(0xdfe4ea);
constexpr Rgb kBarLine = Hex(0xa7b1bc);
constexpr Rgb kEtchDark = Hex(0xb4bcc6);
constexpr Rgb kEtchLight = Hex(0xffffff);
constexpr Rgb kBoxBorder = Hex(0x8ea2b7);
constexpr Rgb kBoxText = Hex(0x3b4d60);
constexpr Rgb kArrowLight = Hex(0xa3acb6);
constexpr Rgb kArrowDark = Hex(0x5b6672);
constexpr Rgb kFooterTop = Hex(0xf6f8fa);
constexpr Rgb kFooterBottom = Hex(0xe3e8ed);
constexpr Rgb kFooterLine = Hex(0xb7c2cd);
constexpr Rgb kBottomLine = Hex(0x3d5670);
constexpr Rgb kDarkTeal = Hex(0x0d5c5c);

// Lays the opaque ground for the whole picture, so it has to run before the other painters;
// anything drawn earlier would be covered.
void PaintBands(cairo_t* cr) {
    FillRow(cr, kTopLineRow, 0, kRight, kDarkLine);
    FillBoxVertically(cr, kTitleStrip, {{0, kStripTop}, {0.3, kStripMiddle}, {1, kStripBottom}});
    FillRow(cr, kTitleStripLineRow, 0, kRight, kDarkLine);
    PaintNavigationBarBackground(cr);
    FillRow(cr, kNavigationBarLineRow, 0, kRight, kBarLine);
    FillBox(cr, kContentArea, kWhite);
    FillRow(cr, kFooterLineRow, 0, kRight, kFooterLine);
    FillBoxVertically(cr, kFooter, {{0, kFooterTop}, {1, kFooterBottom}});
    FillRow(cr, kBottomLineRow, 0, kRight, kBottomLine);
}

// Soft light from the upper left and two faint sweeping curves, so the strip is not flat.
void PaintTitleStripLight(cairo_t* cr) {
    // The clip holds the light inside rows 1 to 113. Without it the glow and the curves, which run
    // out to x = 930, would also tint the lines and whatever lies beyond the strip.
    cairo_save(cr);
    AddBoxPath(cr, kTitleStrip);
    cairo_clip(cr);

    // Stretching the axes turns the circle of radius 160 into an ellipse 512 units wide to either
    // side of x = 150. Its centre lies above the picture at y = -40, so the strip gets just the
    // lower part, fading out towards y = 120. The inner restore undoes the stretch before the
    // curves are drawn.
    cairo_save(cr);
    cairo_translate(cr, 150, -40);
    cairo_scale(cr, 3.2, 1);
    SetRadialGradient(cr, 0, 0, 160, {{0, kWhite, 0.20}, {1, kWhite, 0}});
    cairo_paint(cr);
    cairo_restore(cr);

    // Both shapes are closed along y = 114, the lower edge of row 113, so each lightens everything
    // between its curve and the bottom of the strip. Where they overlap the two faint whites add
    // up.
    cairo_move_to(cr, 300, 114);
    cairo_curve_to(cr, 520, 40, 700, 130, 930, 20);
    cairo_line_to(cr, 930, 114);
    cairo_close_path(cr);
    SetColour(cr, kWhite, 0.045);
    cairo_fill(cr);
    cairo_move_to(cr, 420, 114);
    cairo_curve_to(cr, 600, 70, 760, 120, 930, 60);
    cairo_line_to(cr, 930, 114);
    cairo_close_path(cr);
    SetColour(cr, kWhite, 0.04);
    cairo_fill(cr);

    // A light rule under the top line, like the edge of a glass pane.
    FillBox(cr, {0, 1, kRight, 1}, Mix(kStripTop, kWhite, 0.25));
    cairo_restore(cr);
}

void PaintProductName(cairo_t* cr) {
    const TextStyle name{15, true, kWhite};
    const TextStyle version{11, false, Mix(kWhite, kStripTop, 0.15)};
    // The version starts 7 units after the ink of the name, so the name has to be measured first,
    // in the same style it is drawn in. A longer name pushes the version to the right by itself.
    const InkExtents nameInk = MeasureText(cr, kProductName, name);
    // Both texts go into one group and share one shadow layer beneath them, so the shadow of one
    // cannot fall on the other.
    PaintWithShadow(cr, 0, 1, kDarkLine, 0.45, [&] {
        DrawTextOnBaseline(cr, kProductName, name, kProductNameLeft, kProductNameBaseline);
        DrawTextOnBaseline(cr, kVersion, version, kProductNameLeft + nameInk.width + 7,
                           kProductNameBaseline);
    });
}

// A faint rounded backdrop that shows where a window button lies.
void PaintWindowButtonBackdrop(cairo_t* cr, Box zone) {
    // A line of width 1 lies half to each side of its path, so the path runs half a unit inside
    // the box. For the close zone, columns 903 to 923, it goes from 903.5 to 923.5 and the outline
    // fills columns 903 and 923 exactly. On whole numbers it would blur over two columns at scale
    // 1.
    AddRoundedRectPath(cr, zone.left + 0.5, zone.top + 0.5, zone.Width() - 1, zone.Height() - 1, 3);
    // The gradient ends at bottom + 1 because bottom is the last included row; its lower edge lies
    // one unit further down.
    SetLinearGradient(cr, 0, zone.top, 0, zone.bottom + 1,
                      {{0, kWhite, 0.16}, {1, kWhite, 0.04}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, kWhite, 0.22);
    cairo_stroke(cr);
}

void PaintWindowButtons(cairo_t* cr) {
    // The backdrops are painted outside the shadow group, so just the bar and the cross cast a
    // shadow, not the panes under them.
    PaintWindowButtonBackdrop(cr, kMinimiseZone);
    PaintWindowButtonBackdrop(cr, kCloseZone);
    PaintWithShadow(cr, 0, 1, kDarkLine, 0.4, [&] {
        FillBox(cr, kMinimiseBar, kWhite);

        // The cross: two strokes corner to corner, kept inside its box.
        cairo_save(cr);
        AddBoxPath(cr, kCloseCross);
        cairo_clip(cr);
        // The ends lie one unit inside the box, from (908, 8) to (917, 16) for the first stroke.
        // The square caps reach 1.2 units further and would stick out at the corners; the clip
        // trims them to the box.
        const double inset = 1;
        cairo_move_to(cr, kCloseCross.left + inset, kCloseCross.top + inset);
        cairo_line_to(cr, kCloseCross.right + 1 - inset, kCloseCross.bottom + 1 - inset);
        cairo_move_to(cr, kCloseCross.right + 1 - inset, kCloseCross.top + inset);
        cairo_line_to(cr, kCloseCross.left + inset, kCloseCross.bottom + 1 - inset);
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        SetColour(cr, kWhite);
        cairo_stroke(cr);
        cairo_restore(cr);
    });
}

// Paints from back to front: pane, icon, caption. It relies on the title strip being painted
// already, since the pane is mostly transparent white.
void PaintSectionTile(cairo_t* cr, const SectionTile& tile) {
    const Box box{tile.left, kTileTop, tile.right, kTileBottom};

    // A faint glass pane marks the tile.
    AddRoundedRectPath(cr, box.left + 0.5, box.top + 0.5, box.Width() - 1, box.Height() - 1, 7);
    SetLinearGradient(cr, 0, box.top, 0, box.bottom + 1,
                      {{0, kWhite, 0.13}, {0.6, kWhite, 0.05}, {1, kWhite, 0.02}});
    // Keeps the path, so that the outline below follows the same rounded rectangle with its own,
    // stronger gradient.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetLinearGradient(cr, 0, box.top, 0, box.bottom + 1,
                      {{0, kWhite, 0.30}, {1, kWhite, 0.06}});
    cairo_stroke(cr);

    // Rounding keeps the icon on whole units. The tile 31 to 100 has its centre at 66 and the icon
    // starts at 41; the 71-column tile 605 to 675 has its centre at 640.5, and 615.5 becomes 616.
    DrawTileIcon(cr, std::round(box.CentreX() - kTileIconSize / 2), kTileIconTop, kTileIconSize,
                 tile.light, tile.dark, tile.glyph);

    PaintWithShadow(cr, 0, 1, kDarkLine, 0.55, [&] {
        DrawTextCentred(cr, tile.caption, {13, false, kWhite, true}, box.CentreX(),
                        kTileCaptionCentreY);
    });
}

void PaintHomeHouse(cairo_t* cr) {
    const Box& b = kHomeHouse;
    cairo_save(cr);
    AddBoxPath(cr, b);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Rgb outline = Hex(0x14468c);

    // With the box 15 to 35 by 122 to 143, mid is 25.5, the eaves are at 132 and the walls run
    // from 18.5 to 32.5. The halves put the one-unit outlines of the walls on whole columns.
    const double mid = b.CentreX();
    const double eaves = b.top + 10;
    const double wallLeft = b.left + 3.5, wallRight = b.right + 1 - 3.5;

    // Chimney, behind the roof.
    cairo_rectangle(cr, b.right - 6.5, b.top + 2.5, 3, 6);
    SetColour(cr, Hex(0x2a6fc8));
    cairo_fill_preserve(cr);
    SetColour(cr, outline);
    cairo_stroke(cr);

    // Walls, lighter than the roof.
    cairo_rectangle(cr, wallLeft, eaves - 1, wallRight - wallLeft, b.bottom + 0.5 - (eaves - 1));
    SetLinearGradient(cr, 0, eaves, 0, b.bottom + 1, {{0, Hex(0x7cc0f7)}, {1, Hex(0x3c8ae0)}});
    cairo_fill_preserve(cr);
    SetColour(cr, outline);
    cairo_stroke(cr);

    // Roof, overhanging the walls.
    cairo_move_to(cr, b.left + 0.5, eaves + 0.5);
    // The roof has to come after the chimney and the walls: it hides the foot of the chimney and
    // the upper edge of the walls, which both reach up or down behind it. At the eaves it is 3
    // units wider than the walls on either side.
    cairo_line_to(cr, mid, b.top + 0.8);
    cairo_line_to(cr, b.right + 0.5, eaves + 0.5);
    cairo_close_path(cr);
    SetLinearGradient(cr, 0, b.top, 0, eaves, {{0, Hex(0x3d8fe8)}, {1, Hex(0x1a58b4)}});
    cairo_fill_preserve(cr);
    SetColour(cr, outline);
    cairo_stroke(cr);

    // Door.
    AddRoundedRectPath(cr, mid - 2.5, b.bottom - 6.5, 5, 7, 1.2);
    SetLinearGradient(cr, 0, b.bottom - 7, 0, b.bottom + 1,
                      {{0, Hex(0xffffff)}, {1, Hex(0xd8e8f8)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

// A chunky grey arrow filling its box, pointing left or right.
void PaintNavigationArrow(cairo_t* cr, Box b, bool pointsLeft) {
    cairo_save(cr);
    AddBoxPath(cr, b);
    cairo_clip(cr);
    // The arrow is described once, pointing left, around the centre of its box; the negative x
    // scale mirrors it for the other direction. The shading runs vertically, so both arrows stay
    // lit from above.
    cairo_translate(cr, b.CentreX(), b.CentreY());
    if (!pointsLeft) {
        cairo_scale(cr, -1, 1);
    }
    // The head is as long as half the height of the box, which gives it slopes near 45 degrees.
    // For the back arrow, 20 by 21, halfW is 10, halfH 10.5, the neck lies at 0.5 and the shaft
    // reaches 4.41 above and below the middle.
    const double halfW = b.Width() / 2.0, halfH = b.Height() / 2.0;
    const double neck = -halfW + halfH * 1.0;  // where the head meets the shaft
    const double shaftHalf = halfH * 0.42;
    // The 0.8 inset leaves room for half of the 1.4 wide outline, which would otherwise be cut off
    // by the clip along the sides of the box.
    cairo_move_to(cr, -halfW + 0.8, 0);
    cairo_line_to(cr, neck, -halfH + 0.8);
    cairo_line_to(cr, neck, -shaftHalf);
    cairo_line_to(cr, halfW - 0.8, -shaftHalf);
    cairo_line_to(cr, halfW - 0.8, shaftHalf);
    cairo_line_to(cr, neck, shaftHalf);
    cairo_line_to(cr, neck, halfH - 0.8);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetLinearGradient(cr, 0, -halfH, 0, halfH, {{0, kArrowLight}, {1, kArrowDark}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.4);
    SetColour(cr, Mix(kArrowDark, Hex(0x000000), 0.2), 0.75);
    cairo_stroke(cr);
    // Highlight along the upper edge of the shaft.
    cairo_move_to(cr, neck + 1, -shaftHalf + 1.2);
    cairo_line_to(cr, halfW - 2, -shaftHalf + 1.2);
    cairo_set_line_width(cr, 1);
    SetColour(cr, kWhite, 0.45);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PaintSeparators(cairo_t* cr) {
    // A dark column with a light one to its right reads as a groove cut into the bar; swapped, it
    // would look raised.
    FillColumn(cr, kHomeSeparator.left, kHomeSeparator.top, kHomeSeparator.bottom, kEtchDark);
    FillColumn(cr, kHomeSeparator.right, kHomeSeparator.top, kHomeSeparator.bottom, kEtchLight);
    FillColumn(cr, kBackSeparator.left, kBackSeparator.top, kBackSeparator.bottom, kEtchDark);
}

void PaintFolderIcon(cairo_t* cr) {
    const Box& b = kFolderIcon;
    cairo_save(cr);
    AddBoxPath(cr, b);
    cairo_clip(cr);
    // w and h are one less than the size of the box because x and y start half a unit inside: here
    // w = 20 and h = 16, so outlines at x and y + h stay within the box.
    const double x = b.left + 0.5, y = b.top + 0.5, w = b.Width() - 1, h = b.Height() - 1;
    // Back with its tab.
    cairo_move_to(cr, x, y + 1.5);
    cairo_line_to(cr, x + 7, y + 1.5);
    cairo_line_to(cr, x + 9, y + 3.5);
    cairo_line_to(cr, x + w - 1, y + 3.5);
    cairo_line_to(cr, x + w - 1, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    SetLinearGradient(cr, 0, y, 0, y + h, {{0, Hex(0xf0c24a)}, {1, Hex(0xd99a16)}});
    cairo_fill_preserve(cr);
    // This width also holds for the outline of the front flap, which sets a colour but no width.
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0xa8730b));
    cairo_stroke(cr);
    // Front flap, slanted.
    cairo_move_to(cr, x + 2.5, y + 6.5);
    // The flap leans to the right: its top edge is shifted 2.5 units against its bottom edge. It
    // is drawn over the back and leaves the tab and a strip of the back visible above it.
    cairo_line_to(cr, x + w, y + 6.5);
    cairo_line_to(cr, x + w - 2.5, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    SetLinearGradient(cr, 0, y + 6, 0, y + h, {{0, Hex(0xffe594)}, {1, Hex(0xf4bd38)}});
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0xb8800f));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A small solid triangle filling its box, pointing right or down.
void PaintSmallArrow(cairo_t* cr, Box b, bool pointsDown, Rgb colour) {
    // The corners lie on the outer edges of the box, hence the + 1 on right and bottom. The lead
    // arrow, 184 to 186 by 129 to 135, has its base on x = 184 from 129 to 136 and its tip at
    // (187, 132.5).
    if (pointsDown) {
        cairo_move_to(cr, b.left, b.top);
        cairo_line_to(cr, b.right + 1, b.top);
        cairo_line_to(cr, b.CentreX(), b.bottom + 1);
    } else {
        cairo_move_to(cr, b.left, b.top);
        cairo_line_to(cr, b.right + 1, b.CentreY());
        cairo_line_to(cr, b.left, b.bottom + 1);
    }
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void PaintRefreshMark(cairo_t* cr) {
    const Box& b = kRefreshMark;
    cairo_save(cr);
    AddBoxPath(cr, b);
    cairo_clip(cr);
    const double cx = b.CentreX(), cy = b.CentreY();
    const double width = 2.2;
    // Chosen so that the outer edge of the ring touches the top and bottom of the box: 15 rows
    // give 7.5 - 1.1 = 6.4. headHalf is then 9.5 - 6.4 = 3.1.
    const double radius = b.Height() / 2.0 - width / 2;
    const double headLength = 4.8;
    const double headHalf = b.Width() / 2.0 - radius;  // the heads reach the box's sides
    const Rgb green = Hex(0x2c9446);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Two arcs running clockwise, each ending level with the centre in a head pointing along
    // the circle: down on the right, up on the left.
    const double ends[] = {2 * M_PI, M_PI};
    for (double end : ends) {
        // Each arc covers 126 degrees, which leaves gaps of 54 degrees between a head and the
        // start of the other arc. Angles grow clockwise here because y points down.
        const double start = end - M_PI * 0.70;
        // cairo_arc would draw a line from a current point to the start of the arc; a new sub-path
        // rules that out.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, radius, start, end);
        SetLinearGradient(cr, 0, b.top, 0, b.bottom + 1, {{0, Hex(0x4cc065)}, {1, green}});
        cairo_stroke(cr);
        // The head is built from the end of the arc with a tangent and an outward vector, so one
        // formula serves both ends. At 2π the tangent is (0, 1), down; at π it is (0, -1), up.
        const double ex = cx + radius * std::cos(end), ey = cy + radius * std::sin(end);
        const double tx = -std::sin(end), ty = std::cos(end);  // clockwise tangent
        const double nx = std::cos(end), ny = std::sin(end);   // outward
        cairo_move_to(cr, ex + tx * headLength, ey + ty * headLength);
        // The base of the head is set back 0.6 units along the circle so that it overlaps the arc,
        // whose flat end would otherwise leave a visible seam.
        cairo_line_to(cr, ex + nx * headHalf - tx * 0.6, ey + ny * headHalf - ty * 0.6);
        cairo_line_to(cr, ex - nx * headHalf - tx * 0.6, ey - ny * headHalf - ty * 0.6);
        cairo_close_path(cr);
        SetColour(cr, green);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void PaintPositionBox(cairo_t* cr) {
    const Box& b = kPositionBox;
    // Inset box: border, a faint shadow along the inside top, white inside.
    AddRoundedRectPath(cr, b.left + 0.5, b.top + 0.5, b.Width() - 1, b.Height() - 1, 2);
    SetColour(cr, kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, kBoxBorder);
    cairo_stroke(cr);
    // The row stops two columns short of the border on either side, clear of the rounded corners.
    // It must precede the refresh compartment, which covers its right end.
    FillRow(cr, b.top + 1, b.left + 2, b.right - 2, Hex(0xe6ebf0));

    // Right compartment: a little raised, for the refresh button.
    FillColumn(cr, kPositionBoxDividerColumn, b.top + 1, b.bottom - 1, Hex(0xc3cdd8));
    FillBoxVertically(cr, kRefreshCompartment, {{0, Hex(0xfdfeff)}, {1, Hex(0xe4eaf0)}});

    PaintFolderIcon(cr);
    PaintSmallArrow(cr, kLeadArrow, false, Hex(0x6f7e8e));
    // Anti-aliasing adds about a pixel of faint ink on either side of the measured outline.
    TextStyle words{0, false, kBoxText, true};
    // The size starts at 0 and has to be set before drawing. The box is 43 columns wide, so the
    // ink may take up to 42.
    words.pixelSize =
        PixelSizeForInkWidth(cr, kPositionWordsText, words, kPositionWords.Width() - 1);
    DrawTextCentred(cr, kPositionWordsText, words, kPositionWords.CentreX(),
                    kPositionWords.CentreY());
    PaintSmallArrow(cr, kTrailArrow, false, Hex(0x6f7e8e));
    PaintSmallArrow(cr, kDropArrow, true, Hex(0x4f5e6e));
    PaintRefreshMark(cr);
}

void PaintLogoSquare(cairo_t* cr) {
    const Box& b = kLogoSquare;
    AddRoundedBoxPath(cr, b, 4);
    SetLinearGradient(cr, 0, b.top, 0, b.bottom + 1,
                      {{0, Hex(0xffb347)}, {0.55, Hex(0xf7861c)}, {1, Hex(0xe0620a)}});
    cairo_fill(cr);
    // The outline runs half a unit inside the square, so its radius is 3.5 where the fill has 4;
    // both then share the same outer curve.
    AddRoundedRectPath(cr, b.left + 0.5, b.top + 0.5, b.Width() - 1, b.Height() - 1, 3.5);
    SetColour(cr, Hex(0xb44e06), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // An open book in white.
    const double cx = b.CentreX(), top = b.top + 5, bottom = b.bottom - 3.5;
    // The pages are mirror images about the spine at cx, reaching 7 units to either side. They are
    // collected in one path and filled together after the loop.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, top + 1.5);
        cairo_curve_to(cr, cx + side * 2.5, top, cx + side * 5, top, cx + side * 7, top + 0.8);
        cairo_line_to(cr, cx + side * 7, bottom - 1);
        cairo_curve_to(cr, cx + side * 5, bottom - 1.8, cx + side * 2.5, bottom - 1.8, cx, bottom);
        cairo_close_path(cr);
    }
    SetColour(cr, kWhite);
    cairo_fill(cr);
}

void PaintFooterTitle(cairo_t* cr) {
    const TextStyle style{13, true, kDarkTeal};
    // Just the height of the ink is needed, to centre it on the logo. The centre is 654.5, so ink
    // 12 units high would start at 648.5, rounded to row 649.
    const InkExtents ink = MeasureText(cr, kFooterTitle, style);
    DrawText(cr, kFooterTitle, style, kFooterTitleLeft,
             std::round(kLogoSquare.CentreY() - ink.height / 2));
}

}  // namespace

// Stands outside the unnamed namespace, unlike the painters above, so other source files can call
// it. The white top row goes on after the gradient, which would otherwise cover it.
void PaintNavigationBarBackground(cairo_t* cr) {
    FillBoxVertically(cr, kNavigationBar, {{0, kBarTop}, {1, kBarBottom}});
    FillRow(cr, kNavigationBar.top, kNavigationBar.left, kNavigationBar.right, kWhite);
}

// Scale goes to the Picture and nowhere else: its context draws in units, so no painter needs to
// know it. The order matters from back to front: bands, then the light on the strip, then what
// stands on them. The context stays owned by the picture, which is handed over to the caller.
Picture PaintMainSkin(int scale) {
    Picture picture(kWidth, kHeight, scale);
    cairo_t* cr = picture.Cr();
    PaintBands(cr);
    PaintTitleStripLight(cr);
    PaintProductName(cr);
    PaintWindowButtons(cr);
    for (const SectionTile& tile : kSectionTiles) {
        PaintSectionTile(cr, tile);
    }
    PaintHomeHouse(cr);
    PaintSeparators(cr);
    PaintNavigationArrow(cr, kBackArrow, true);
    PaintNavigationArrow(cr, kForwardArrow, false);
    PaintPositionBox(cr);
    PaintLogoSquare(cr);
    PaintFooterTitle(cr);
    return picture;
}

}  // namespace skin
