// Drawing one line of text with a description's font: the font mapping and the colour.
#pragma once

#include <string>

#include <cairo.h>
#include <pango/pango.h>

#include "types.h"

namespace tk::detail {

// The Pango font for a description's font: "MS Sans Serif" and other classic faces map to the
// system sans font; a negative height is the character height in pixels.
PangoFontDescription* NewFontDescription(const TFont& font);

void SetSourceColor(cairo_t* cr, TColor color);

// A layout of one line of text in the font, for the surface of `cr`.
PangoLayout* NewTextLayout(cairo_t* cr, const std::string& text, const TFont& font);

}  // namespace tk::detail
