// The factory that makes a pane's control: the engine's, unless a test installed its own.
#include "browser/control_factory.h"
#include "browser/engine.h"

namespace browser {

namespace {

WebControlFactory& InstalledFactory() {
    static WebControlFactory factory;
    return factory;
}

}  // namespace

void SetWebControlFactory(WebControlFactory factory) {
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<WebControl> MakeWebControl(TWebBrowser& pane, WebControlEvents& events) {
    if (InstalledFactory())
        return InstalledFactory()(pane, events);
    return TheEngine().makeControl(pane, events);
}

}  // namespace browser
