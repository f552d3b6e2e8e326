// The rounded, shaded icons of the eight section tiles on the title strip.
#include "tile_icons.h"

#include <cmath>

namespace skin {

namespace {

// Glyphs are drawn on a 100 × 100 grid laid over the icon in kInk; `detail` is the colour
// of the lines cut into them.
constexpr Rgb kInk = Hex(0xffffff);

void ComputerMouse(cairo_t* cr, Rgb detail) {
    // The cord, leaving the top and curling away to the right.
    cairo_move_to(cr, 50, 30);
    cairo_curve_to(cr, 50, 20, 58, 15, 67, 16);
    cairo_curve_to(cr, 74, 17, 77, 13, 78, 9);
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, kInk);
    cairo_stroke(cr);

    AddRoundedRectPath(cr, 32, 28, 36, 56, 18);
    SetColour(cr, kInk);
    cairo_fill(cr);

    // The two buttons and the wheel between them.
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 32, 52);
    cairo_line_to(cr, 68, 52);
    cairo_move_to(cr, 50, 28);
    cairo_line_to(cr, 50, 52);
    SetColour(cr, detail);
    cairo_stroke(cr);
    AddRoundedRectPath(cr, 46.5, 35, 7, 12, 3.5);
    SetColour(cr, detail);
    cairo_fill(cr);
    AddRoundedRectPath(cr, 48.5, 37, 3, 8, 1.5);
    SetColour(cr, kInk);
    cairo_fill(cr);
}

void MagnifyingGlass(cairo_t* cr, Rgb) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 60, 60);
    cairo_line_to(cr, 77, 77);
    cairo_set_line_width(cr, 13);
    SetColour(cr, kInk);
    cairo_stroke(cr);

    // A faint lens with a curved glint, inside a thick rim.
    cairo_arc(cr, 44, 44, 19, 0, 2 * M_PI);
    SetColour(cr, kInk, 0.28);
    cairo_fill(cr);
    cairo_arc(cr, 44, 44, 12, M_PI * 1.05, M_PI * 1.45);
    cairo_set_line_width(cr, 4);
    SetColour(cr, kInk, 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, 44, 44, 19, 0, 2 * M_PI);
    cairo_set_line_width(cr, 8);
    SetColour(cr, kInk);
    cairo_stroke(cr);
}

void Pencil(cairo_t* cr, Rgb detail) {
    // Drawn lying along x, then turned to point down to the left.
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, -M_PI / 4);
    constexpr double kHalf = 9;
    // Sharpened wood and lead.
    cairo_move_to(cr, -22, -kHalf);
    cairo_line_to(cr, -38, 0);
    cairo_line_to(cr, -22, kHalf);
    cairo_close_path(cr);
    SetColour(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, -32.7, -3.3);
    cairo_line_to(cr, -38, 0);
    cairo_line_to(cr, -32.7, 3.3);
    cairo_close_path(cr);
    SetColour(cr, detail);
    cairo_fill(cr);
    // Body with two grooves.
    cairo_rectangle(cr, -22, -kHalf, 44, 2 * kHalf);
    SetColour(cr, kInk);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, -20, -3);
    cairo_line_to(cr, 22, -3);
    cairo_move_to(cr, -20, 3);
    cairo_line_to(cr, 22, 3);
    SetColour(cr, detail, 0.55);
    cairo_stroke(cr);
    // Metal band and eraser.
    cairo_rectangle(cr, 22, -kHalf, 7, 2 * kHalf);
    SetColour(cr, detail);
    cairo_fill(cr);
    AddRoundedRectPath(cr, 31, -kHalf, 10, 2 * kHalf, 4);
    SetColour(cr, kInk);
    cairo_fill(cr);
}

void HierarchyChart(cairo_t* cr, Rgb) {
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 50, 36);
    cairo_line_to(cr, 50, 48);
    cairo_move_to(cr, 24, 60);
    cairo_line_to(cr, 24, 48);
    cairo_line_to(cr, 76, 48);
    cairo_line_to(cr, 76, 60);
    cairo_move_to(cr, 50, 48);
    cairo_line_to(cr, 50, 60);
    SetColour(cr, kInk);
    cairo_stroke(cr);

    AddRoundedRectPath(cr, 37, 20, 26, 18, 4);
    AddRoundedRectPath(cr, 13, 58, 22, 18, 4);
    AddRoundedRectPath(cr, 39, 58, 22, 18, 4);
    AddRoundedRectPath(cr, 65, 58, 22, 18, 4);
    SetColour(cr, kInk);
    cairo_fill(cr);
}

void Person(cairo_t* cr, Rgb) {
    cairo_arc(cr, 50, 35, 14, 0, 2 * M_PI);
    SetColour(cr, kInk);
    cairo_fill(cr);

    // Shoulders: the top of an ellipse, cut flat at the bottom.
    cairo_save(cr);
    cairo_translate(cr, 50, 82);
    cairo_scale(cr, 29, 28);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    SetColour(cr, kInk);
    cairo_fill(cr);
}

void GearWheel(cairo_t* cr, Rgb) {
    constexpr int kTeeth = 8;
    constexpr double kOuter = 33, kInner = 25, kHole = 10;
    const double step = 2 * M_PI / kTeeth;
    for (int i = 0; i < kTeeth; ++i) {
        // Each tooth: a trapezoid, wide at the rim, narrower at its top.
        const double a = i * step - M_PI / 2;
        const double rimHalf = step * 0.26, topHalf = step * 0.17;
        cairo_line_to(cr, 50 + kInner * std::cos(a - rimHalf), 50 + kInner * std::sin(a - rimHalf));
        cairo_line_to(cr, 50 + kOuter * std::cos(a - topHalf), 50 + kOuter * std::sin(a - topHalf));
        cairo_line_to(cr, 50 + kOuter * std::cos(a + topHalf), 50 + kOuter * std::sin(a + topHalf));
        cairo_line_to(cr, 50 + kInner * std::cos(a + rimHalf), 50 + kInner * std::sin(a + rimHalf));
        cairo_arc(cr, 50, 50, kInner, a + rimHalf, a + step - rimHalf);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 50, 50, kHole, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    SetColour(cr, kInk);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Notepad(cairo_t* cr, Rgb detail) {
    AddRoundedRectPath(cr, 26, 24, 48, 58, 5);
    SetColour(cr, kInk);
    cairo_fill(cr);

    // Ruled lines, the last one short.
    cairo_set_line_width(cr, 3.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        const double y = 42 + i * 10;
        cairo_move_to(cr, 34, y);
        cairo_line_to(cr, i == 3 ? 54 : 66, y);
    }
    SetColour(cr, detail, 0.85);
    cairo_stroke(cr);

    // Binding rings over holes punched along the top.
    for (int i = 0; i < 4; ++i) {
        const double x = 35 + i * 10;
        cairo_arc(cr, x, 30, 2.6, 0, 2 * M_PI);
        SetColour(cr, detail);
        cairo_fill(cr);
        AddRoundedRectPath(cr, x - 1.9, 17, 3.8, 14, 1.9);
        SetColour(cr, kInk);
        cairo_fill(cr);
    }
}

void House(cairo_t* cr, Rgb detail) {
    cairo_rectangle(cr, 63, 24, 8, 18);  // chimney
    cairo_move_to(cr, 16, 52);
    cairo_line_to(cr, 50, 22);
    cairo_line_to(cr, 84, 52);
    cairo_close_path(cr);
    cairo_rectangle(cr, 27, 48, 46, 33);
    SetColour(cr, kInk);
    cairo_fill(cr);

    AddRoundedRectPath(cr, 43, 58, 14, 23, 2.5);  // door
    SetColour(cr, detail);
    cairo_fill(cr);
    cairo_move_to(cr, 16, 52);  // eaves, a little darker than the walls
    cairo_line_to(cr, 50, 22);
    cairo_line_to(cr, 84, 52);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, detail, 0.25);
    cairo_stroke(cr);
}

void DrawGlyph(cairo_t* cr, TileGlyph glyph, Rgb detail) {
    switch (glyph) {
    case TileGlyph::ComputerMouse:
        ComputerMouse(cr, detail);
        break;
    case TileGlyph::MagnifyingGlass:
        MagnifyingGlass(cr, detail);
        break;
    case TileGlyph::Pencil:
        Pencil(cr, detail);
        break;
    case TileGlyph::HierarchyChart:
        HierarchyChart(cr, detail);
        break;
    case TileGlyph::Person:
        Person(cr, detail);
        break;
    case TileGlyph::GearWheel:
        GearWheel(cr, detail);
        break;
    case TileGlyph::Notepad:
        Notepad(cr, detail);
        break;
    case TileGlyph::House:
        House(cr, detail);
        break;
    }
}

}  // namespace

void DrawTileIcon(cairo_t* cr, double left, double top, double size, Rgb light, Rgb dark,
                  TileGlyph glyph) {
    const double radius = size * 0.22;
    const Rgb shadow = Hex(0x06224a);

    // A soft shadow: a few widening, fainter copies of the square below it.
    for (int i = 3; i >= 1; --i) {
        AddRoundedRectPath(cr, left - i * 0.5, top + i * 0.8, size + i, size + i * 0.7, radius + i);
        SetColour(cr, shadow, 0.11);
        cairo_fill(cr);
    }

    AddRoundedRectPath(cr, left, top, size, size, radius);
    SetLinearGradient(cr, 0, top, 0, top + size,
                      {{0, Mix(light, Hex(0xffffff), 0.15)}, {0.45, light}, {1, dark}});
    cairo_fill_preserve(cr);
    // Rim: darker outside line, lighter line just inside it.
    cairo_set_line_width(cr, 1);
    SetColour(cr, Mix(dark, Hex(0x000000), 0.35), 0.6);
    cairo_stroke(cr);
    AddRoundedRectPath(cr, left + 1, top + 1, size - 2, size - 2, radius - 1);
    SetLinearGradient(cr, 0, top, 0, top + size,
                      {{0, Hex(0xffffff), 0.55},
                       {0.5, Hex(0xffffff), 0.12},
                       {1, Hex(0xffffff), 0.05}});
    cairo_stroke(cr);

    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, size / 100, size / 100);
    PaintWithShadow(cr, 0, 1.6, Mix(dark, Hex(0x000000), 0.45), 0.45, [&] {
        cairo_save(cr);
        DrawGlyph(cr, glyph, dark);
        cairo_restore(cr);
    });
    cairo_restore(cr);

    // Gloss over the upper half, clipped to the square.
    cairo_save(cr);
    AddRoundedRectPath(cr, left, top, size, size, radius);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, left + size / 2, top - size * 0.05);
    cairo_scale(cr, size * 0.78, size * 0.52);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetLinearGradient(cr, 0, top, 0, top + size * 0.47,
                      {{0, Hex(0xffffff), 0.38}, {1, Hex(0xffffff), 0.04}});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace skin
