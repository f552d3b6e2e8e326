// What the toolkit's files share about the mouse and running handlers: capture, liveness, guard.
#pragma once

#include <exception>
#include <utility>

#include <glib.h>

#include "application.h"
#include "control.h"
#include "messages.h"

namespace tk::detail {

// The control that took the last press: it gets the moves and the release, and the click
// when the release lies inside it.
struct MouseCapture {
    TControl* control = nullptr;
    TWinControl* surface = nullptr;  // whose native window took the press
    unsigned button = 0;             // the GDK button that pressed
    bool clicked = false;            // a left single press: its release inside is a click
};
MouseCapture& Capture();

// Tells the toolkit's mouse state, capture, hints and watchers that the control is gone.
void ForgetControl(TControl* control);

// Watches a control across a handler call that may destroy it.
class ControlWatch {
public:
    explicit ControlWatch(TControl* control);
    ~ControlWatch();
    ControlWatch(const ControlWatch&) = delete;
    ControlWatch& operator=(const ControlWatch&) = delete;
    bool Alive() const { return control_ != nullptr; }
    void Forget(TControl* control) {
        if (control_ == control)
            control_ = nullptr;
    }

private:
    TControl* control_;
};

// The message the loop is dispatching now, or nullptr outside a dispatch.
const TMsg* DispatchingMessage();

// Runs a handler the toolkit calls; an error leaving it goes to the application's report.
template <class F>
void Guarded(F&& handler) {
    if (Application) {
        Application->Guard(std::forward<F>(handler));
        return;
    }
    try {
        handler();
    } catch (const std::exception& error) {
        g_printerr("%s\n", error.what());
    }
}

}  // namespace tk::detail
