// The one web context and settings that every pane's views share.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

namespace browser {

// In memory only: cookies are shared by all panes and nothing is written to disk. Made on
// first use, together with the sandbox decision and the driver quirks.
WebKitWebContext* SharedWebContext();
WebKitSettings* SharedSettings();
// Starts the check of whether the sandbox can run here, which the web context needs, so that
// it runs while the toolkit starts (it takes some 12 ms). Before the toolkit is initialised.
void ProbeSandbox();
// Starts the web process ahead of the first page, by a first view that loads nothing and that
// every later view is related to, so that the first real load finds the process running.
// Then runs the loads that waited for it, in the order they came.
void StartWebProcess();
// From now until StartWebProcess, the panes' loads wait (WhenWebProcessStarts): the program
// draws its window before the engine starts.
void HoldWebProcess();
// Runs `load` now, or once StartWebProcess has run while the start is held. ForgetLoads drops
// the waiting loads of `owner`, which is going away.
void WhenWebProcessStarts(const void* owner, std::function<void()> load);
void ForgetLoads(const void* owner);
// Drops them once every view is gone: the engine then ends its network process, as it ends a
// web process with its last view.
void ReleaseSharedWebContext();

// A new top-level view in the shared context with the shared settings. The views made here
// share one web process: each is related to the oldest of them still alive, so a second pane
// costs no process start and no second copy of the engine.
WebKitWebView* NewWebView();

}  // namespace browser
