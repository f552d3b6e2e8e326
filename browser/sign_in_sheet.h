// The engine's own sign-in sheet for HTTP authentication, inside a web view.
#pragma once

#include <webkit2/webkit2.h>

namespace browser {

// The sheet `view` shows over its page, if any. The engine puts it up after the view's
// `authenticate` handlers, and takes it down once the user has signed in or cancelled; it
// tells nobody when, so the sheet's "destroy" is that moment.
GtkWidget* SignInSheetOf(WebKitWebView* view);

}  // namespace browser
