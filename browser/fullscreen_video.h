// A <video> that is itself a page's full-screen element, shown with its picture.
#pragma once

#include <webkit2/webkit2.h>

namespace browser {

// For a view that goes full screen: from then on a video of its page that is the full-screen
// element has its frames painted behind it, where the engine leaves a black pane.
void PaintFullscreenVideos(WebKitWebView* view);

}  // namespace browser
