// How a pane gets its control: the installed factory, or WebKitGTK.
#pragma once

#include <memory>

#include "browser/web_control.h"

namespace browser {

std::unique_ptr<WebControl> MakeWebControl(TWebBrowser& pane, WebControlEvents& events);

}  // namespace browser
