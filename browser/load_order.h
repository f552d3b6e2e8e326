// First loads of the panes, one after another, so their requests go out in the order asked.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace browser {

// The panes' views share one web process, which sends loads asked for together within a
// millisecond or two, each over a connection of its own: the side panel's page could reach
// the server before the start page asked for first. So a view's first load waits until the
// first load asked for before it has been answered.
class LoadOrder {
public:
    // Loads `url` in `view` now, or, for a first load behind another one that has not been
    // answered yet, as soon as that one has.
    static void Load(WebKitWebView* view, const std::string& url);
    // The same for a request that carries more than its address (a body, its headers).
    static void Load(WebKitWebView* view, WebKitURIRequest* request);
    // The view's load was answered (the server has seen the request), or will not be: it
    // failed, was cancelled, or the view goes away.
    static void Settled(WebKitWebView* view);
};

}  // namespace browser
