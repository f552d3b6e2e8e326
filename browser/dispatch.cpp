// The automation object of a pane's web control.
#include "browser/dispatch.h"

#include "browser/web_control.h"

namespace browser {

void Dispatch::SetVisible(bool visible) {
    control_.SetVisible(visible);
}

}  // namespace browser
