// First loads of the panes, one after another, so their requests go out in the order asked.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace browser {

// Each pane's view starts a web process of its own at its first load, and separately started
// processes race: the side panel's page could be requested before the start page asked for
// first. So a view's first load waits until the first load asked for before it has started.
class LoadOrder {
public:
    // Loads `url` in `view` now, or, for a first load behind another one that has not
    // started yet, as soon as that one has.
    static void Load(WebKitWebView* view, const std::string& url);
    // The view's load started, or will not start: it was cancelled or the view goes away.
    static void Settled(WebKitWebView* view);
};

}  // namespace browser
