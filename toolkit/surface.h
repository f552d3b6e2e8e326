// TkSurface: the native container of a windowed control, a GtkFixed with a window of its own.
#pragma once

#include <gtk/gtk.h>

namespace tk::detail {

// A container whose size is exactly its size request: children placed beyond its edges are
// clipped instead of growing it.
GtkWidget* NewSurface();

}  // namespace tk::detail
