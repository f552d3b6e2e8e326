// The few native-window calls handlers make directly, named as the classic platform names them.
#pragma once

#include <string>

#include "messages.h"

namespace tk {

// True when `child` lies below `parent` in the window tree; false for `parent` itself and for
// top-level windows it merely owns.
bool IsChild(HWND parent, HWND child);
// Ends any mouse capture held by the application's windows.
bool ReleaseCapture();

// Message box flags.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr int IDOK = 1;

// The standard modal message box, centred on the screen: the text, the caption, an optional
// icon and one "OK" button that Enter, Escape and the close box answer too. Runs the
// application's message loop (and so its message event) until the box is closed.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

}  // namespace tk
