// TApplicationEvents: relays the application's message event to a handler.
#pragma once

#include <functional>

#include "component.h"
#include "messages.h"

namespace tk {

// Sees every message the application's loop takes, before dispatch, also inside the toolkit's
// modal loops. Handled := true drops the message: its target never sees it.
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner);  // joins the application's message event
    ~TApplicationEvents() override;

    TMessageEvent OnMessage;
};

}  // namespace tk
