// A page's full screen, kept inside the pane the page is in.
#pragma once

#include <webkit2/webkit2.h>

namespace browser {

// For a view's "enter-fullscreen" and "leave-fullscreen": the page's element fills the view,
// and the window it lies in stays as it is.
gboolean KeepFullscreenInPane(WebKitWebView* view, gpointer);
// For "enter-fullscreen": the same, and a video that is the element shows its picture
// (fullscreen_video.h).
gboolean EnterFullscreenInPane(WebKitWebView* view, gpointer);

}  // namespace browser
