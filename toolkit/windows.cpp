// IsChild and ReleaseCapture on GDK windows.
#include "windows.h"

#include <gdk/gdk.h>

#include "mouse_capture.h"

namespace tk {

bool IsChild(HWND parent, HWND child) {
    if (!parent || !child)
        return false;
    // Top-level windows hang below the root, so they are nobody's child.
    for (GdkWindow* window = gdk_window_get_parent(child);
         window && gdk_window_get_window_type(window) != GDK_WINDOW_ROOT;
         window = gdk_window_get_parent(window)) {
        if (window == parent)
            return true;
    }
    return false;
}

bool ReleaseCapture() {
    detail::Capture() = detail::MouseCapture{};
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_seat_ungrab(gdk_display_get_default_seat(display));
    return true;
}

}  // namespace tk
