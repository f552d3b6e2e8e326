// The mouse state that outlives one event: the capture of the last press, and the watches that
// tell the routing whether a control outlived the handler it just ran.
#pragma once

namespace tk {
class TControl;
class TWinControl;
}  // namespace tk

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

// The control is gone: its capture, its hint and every watch on it.
void ForgetControl(TControl* control);
// The control was hidden: its capture and its hint go, but the press or release it is handling
// now goes on to its end (a handler that hides its control still gets the click after).
void ForgetHiddenControl(TControl* control);

// Watches a control across a handler call that may destroy it.
class ControlWatch {
public:
    explicit ControlWatch(TControl* control);
    ~ControlWatch();
    ControlWatch(const ControlWatch&) = delete;
    ControlWatch& operator=(const ControlWatch&) = delete;
    bool Alive() const { return control_ != nullptr; }

private:
    friend void ForgetControl(TControl* control);
    TControl* control_;
};

}  // namespace tk::detail
