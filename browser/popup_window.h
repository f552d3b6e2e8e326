// The default handling of a new window nobody took: a plain top-level window with the page.
#pragma once

#include <webkit2/webkit2.h>

namespace browser {

// Makes the new view for `opener`'s page in a window of its own, shown once the page is ready
// and destroyed when the user (or the page) closes it.
WebKitWebView* OpenPopupWindow(WebKitWebView* opener);

}  // namespace browser
