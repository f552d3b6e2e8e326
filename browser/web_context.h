// The one web context and settings that every pane's views share.
#pragma once

#include <webkit2/webkit2.h>

namespace browser {

// In memory only: cookies are shared by all panes and nothing is written to disk. Made on
// first use, together with the sandbox decision and the driver quirks.
WebKitWebContext* SharedWebContext();
WebKitSettings* SharedSettings();
// Makes the context and a first view that loads nothing and that every later view is related
// to, so that the first real load finds the web process running.
void StartSharedWebProcess();
// Drops them once every view is gone: the engine then ends its network process, as it ends a
// web process with its last view.
void ReleaseSharedWebContext();

// A new top-level view in the shared context with the shared settings. The views made here
// share one web process: each is related to the oldest of them still alive, so a second pane
// costs no process start and no second copy of the engine.
WebKitWebView* NewWebView();
// A view related to `relative` (a new window of its page), in its process, context and settings.
WebKitWebView* NewRelatedWebView(WebKitWebView* relative);

}  // namespace browser
