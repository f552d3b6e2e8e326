// The automation object of a pane's web control.
#include "browser/dispatch.h"

#include "browser/web_control.h"
#include "toolkit/types.h"

namespace browser {

void Dispatch::SetVisible(bool visible) {
    Control().SetVisible(visible);
}

WebControl& Dispatch::Control() const {
    std::shared_ptr<WebControl> control = control_.lock();
    if (!control)
        throw tk::Error("The browser pane this object belonged to no longer exists.");
    return *control;  // the pane keeps it: everything runs on the one thread of the loop
}

}  // namespace browser
