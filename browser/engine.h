// The engine: WebKitGTK and this layer's code on it (the panes' controls, the shared web
// context), in a module of its own that the program loads once its window is on the screen.
// Linked into the program, the engine's hundred-odd libraries are loaded and linked before
// main: some 80 ms before the window could be drawn, where GTK's own take 20.
#pragma once

#include <functional>
#include <memory>

#include "browser/web_control.h"

namespace browser {

namespace compat {
class SandboxProbe;
}

// What the panes and the program ask of the engine.
struct Engine {
    std::unique_ptr<WebControl> (*makeControl)(TWebBrowser& pane, WebControlEvents& events);
    // Makes the web context and a first view that starts the web process, ahead of any page.
    void (*startWebProcess)();
    // Drops the context once every view is gone, so that the engine ends its network process.
    void (*release)();
};

// The module, found along the program's run path, and the one function it exports, which
// returns its Engine.
inline constexpr char kEngineModule[] = "libtandrel-engine.so";
inline constexpr char kEngineEntry[] = "tandrel_engine";

// A program or test that is linked with the engine's code hands it over here; any other loads
// the module on first use.
void UseEngine(const Engine& engine);
// The engine, loaded now if need be: what it takes the first time is some 90 ms. Throws
// tk::Error with the loader's reason when the module cannot be loaded.
const Engine& TheEngine();

// Whether the module may look up its symbols in its own libraries first (RTLD_DEEPBIND): not
// where anything replaces functions for the whole process, which the engine would then pass by:
// a library preloaded through `preloadVariable` (LD_PRELOAD) or listed in `preloadFile`
// (/etc/ld.so.preload), or an audit module in `auditVariable` (LD_AUDIT). Null or empty is none.
bool MayBindEngineFirst(const char* preloadVariable, const char* auditVariable,
                        const char* preloadFile);
// The dlopen flags the module is loaded with in this process: RTLD_DEEPBIND where
// MayBindEngineFirst allows it for this environment and /etc/ld.so.preload, never under a
// sanitizer.
int EngineLoadFlags();

// Starts the check of whether the sandbox can run here, which the web context needs, so that
// it runs while the toolkit starts (it takes some 12 ms). Before the toolkit is initialised.
void ProbeSandbox();
// The check ProbeSandbox started, for the web context to wait for; one started now if none was.
std::unique_ptr<compat::SandboxProbe> TakeSandboxProbe();

// From now until StartWebProcess, the panes' loads wait (WhenWebProcessStarts): the program
// draws its window before the engine is loaded and starts.
void HoldWebProcess();
// Runs `load` now, or once StartWebProcess has run while the start is held. ForgetLoads drops
// the waiting loads of `owner`, which is going away.
void WhenWebProcessStarts(const void* owner, std::function<void()> load);
void ForgetLoads(const void* owner);
// Loads the engine and starts its web process, then runs the loads that waited for it, in the
// order they came.
void StartWebProcess();
// Once the program's windows and their panes are gone, the engine lets its processes go;
// nothing if it never loaded.
void ReleaseEngine();

}  // namespace browser
