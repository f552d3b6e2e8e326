// Drawing one line of text with a description's font: the font mapping and the colour.
#pragma once

#include <string>

#include <cairo.h>
#include <pango/pango.h>

#include "types.h"

namespace tk::detail {

// The Pango font for a description's font: "MS Sans Serif" and other classic faces map to the
// toolkit's own sans, monospace and serif faces, the same on every machine that has their fonts
// (DejaVu, Noto CJK); a negative height is the character height in pixels. All text of the
// toolkit is laid out with its own font configuration, which knows those faces.
PangoFontDescription* NewFontDescription(const TFont& font);

// Makes the toolkit's font configuration and opens the faces of the default font on a thread of
// its own, so that the first text drawn need not wait some 20 ms for them. Once GTK has
// started (the thread reads the environment, which GTK's start changes); later calls, and calls
// after the first text, do nothing.
void PrepareText();
// Waits for what PrepareText started, if anything.
void FinishPreparedText();

void SetSourceColor(cairo_t* cr, TColor color);

// A layout of one line of text in the font, for the surface of `cr`; without one (nullptr), for
// measuring only.
PangoLayout* NewTextLayout(cairo_t* cr, const std::string& text, const TFont& font);

// The height of one line in the font itself (ascent + descent), in pixels; fallback fonts for
// other scripts do not count.
int TextHeight(cairo_t* cr, const TFont& font);

// Draws one line with its top at (x, y) and its baseline where the font's own is, so that text
// in a fallback font (Chinese) keeps to the line's height instead of pushing the baseline down.
void DrawTextLine(cairo_t* cr, double x, double y, const std::string& text, const TFont& font);

}  // namespace tk::detail
