// The unit scale: how many of GTK's pixels a unit of the forms' layout takes. A font
// resolution other than 96 dots per inch (Xft.dpi or gtk-xft-dpi, GDK_DPI_SCALE) scales every
// form as one: its size, pictures, zones, text and native children. Forms, controls and their
// handlers see units only; the toolkit turns them into pixels where it meets GTK (drawing,
// event coordinates, native placement, window sizes). GDK's own integer window scale comes on
// top of it, applied by GDK.
#pragma once

namespace tk {

// GTK pixels per unit: the screen's font resolution over 96, as it was when the application
// started; 1 where GDK knows no resolution.
double UnitScale();

// A place in units as GTK pixels, rounded to the nearest.
int ToPixels(int units);
// The GTK pixels from `start` to `start + length` units, the ends rounded as places are, so
// that controls that meet in units meet in pixels.
int ToPixelLength(int start, int length);
// GTK pixels (an event's coordinates, an allocation) as units.
double ToUnits(double pixels);
// The unit a coordinate in GTK pixels falls in (an event's place), for routing and messages
// alike, so that both see the same point.
int UnitAt(double pixels);

namespace detail {
// Reads the screen's resolution; the application does it once GTK is up.
void ReadUnitScale();
}  // namespace detail

}  // namespace tk
