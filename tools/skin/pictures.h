// The pictures the skin generator draws, one painter each, and what they share.
#pragma once

#include "draw.h"

namespace skin {

// The window's pictures take the scale to draw them at: 1 for the files themselves, 2 for
// their high-resolution variants (main@2x.jpg and so on, twice as many pixels each way).

// main.jpg, 928 × 678: the whole skin of the main window.
Picture PaintMainSkin(int scale);

// right.jpg, 208 × 479: the side panel's background.
Picture PaintSidePanel(int scale);

// show_zhuangbei.jpg, 42 × 23: the button that reopens the side panel.
Picture PaintReopenButton(int scale);

// icon.jpg, 256 × 256: the program icon.
Picture PaintProgramIcon();
// The same artwork at size × size, for the desktop's icon theme.
Picture PaintProgramIconAt(int size);

// The navigation bar of the main skin, rows 115–148, without anything on it. The reopen
// button paints it beneath its own icon so that it blends into the bar.
constexpr Box kNavigationBar{0, 115, 927, 148};
void PaintNavigationBarBackground(cairo_t* cr);

}  // namespace skin
