// The rounded, shaded icons of the eight section tiles on the title strip.
#pragma once

#include "draw.h"

namespace skin {

enum class TileGlyph { ComputerMouse, MagnifyingGlass, Pencil, HierarchyChart, Person, GearWheel,
                       Notepad, House };

// A rounded square of `size` pixels at (left, top), shaded from `light` at the top to `dark`
// at the bottom, with a white glyph on it.
void DrawTileIcon(cairo_t* cr, double left, double top, double size, Rgb light, Rgb dark,
                  TileGlyph glyph);

}  // namespace skin
