// The engine on WebKitGTK, and the module's entry point that hands it to the program.
#include "browser/webkit_engine.h"

#include "browser/web_context.h"
#include "browser/webkit_control.h"

namespace browser {

namespace {

std::unique_ptr<WebControl> MakeWebKitControl(TWebBrowser& pane, WebControlEvents& events) {
    return std::make_unique<WebKitControl>(pane, events);
}

}  // namespace

const Engine& WebKitEngine() {
    static const Engine engine{MakeWebKitControl, StartSharedWebProcess, ReleaseSharedWebContext};
    return engine;
}

}  // namespace browser

extern "C" __attribute__((visibility("default"))) const browser::Engine* tandrel_engine() {
    return &browser::WebKitEngine();
}
