// A page's full screen, kept inside its pane.
//
// WebKitGTK (2.50) goes full screen in two halves. The page's half is its own: the element gets
// the view's whole area, the page hears fullscreenchange and its promise settles. The window's
// half is the signal's default: unhandled, "enter-fullscreen" makes the view's toplevel full
// screen (gtk_window_fullscreen) and "leave-fullscreen" restores it. Handled, the engine
// completes the page's half alone, in the view as it stands: the element fills the pane, and
// the window, which is the client's, never changes or moves.
#include "browser/fullscreen.h"

#include "browser/fullscreen_video.h"

namespace browser {

gboolean KeepFullscreenInPane(WebKitWebView*, gpointer) {
    return TRUE;  // handled: the window is left as it is
}

gboolean EnterFullscreenInPane(WebKitWebView* view, gpointer data) {
    PaintFullscreenVideos(view);
    return KeepFullscreenInPane(view, data);
}

}  // namespace browser
