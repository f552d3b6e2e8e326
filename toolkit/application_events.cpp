// TApplicationEvents: joins and leaves the application's message event.
#include "application_events.h"

#include <algorithm>

#include "application.h"

namespace tk {

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    if (Application)
        Application->eventHandlers_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
    if (Application)
        std::erase(Application->eventHandlers_, this);
}

}  // namespace tk
