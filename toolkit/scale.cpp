// The unit scale, read from the screen's font resolution.
#include "scale.h"

#include <cmath>

#include <gdk/gdk.h>

namespace tk {

namespace {

double unitScale = 1.0;

}  // namespace

double UnitScale() {
    return unitScale;
}

int ToPixels(int units) {
    return int(std::lround(units * unitScale));
}

int ToPixelLength(int start, int length) {
    return ToPixels(start + length) - ToPixels(start);
}

double ToUnits(double pixels) {
    return pixels / unitScale;
}

int UnitAt(double pixels) {
    return int(std::floor(ToUnits(pixels)));
}

namespace detail {

void ReadUnitScale() {
    GdkScreen* screen = gdk_screen_get_default();
    // gdk_screen_get_resolution gives gtk-xft-dpi times GDK_DPI_SCALE, -1 when unknown.
    const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
    unitScale = resolution > 0 ? resolution / 96.0 : 1.0;
}

}  // namespace detail

}  // namespace tk
