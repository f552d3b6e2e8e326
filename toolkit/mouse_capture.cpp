// The mouse capture and the control watches, which every control's routing and ending uses.
#include "mouse_capture.h"

#include <algorithm>
#include <vector>

#include "hint_window.h"
#include "win_control.h"

namespace tk::detail {

namespace {

std::vector<ControlWatch*>& Watches() {
    static std::vector<ControlWatch*> watches;
    return watches;
}

}  // namespace

MouseCapture& Capture() {
    static MouseCapture capture;
    return capture;
}

void ForgetHiddenControl(TControl* control) {
    MouseCapture& capture = Capture();
    // A match on the surface alone also drops the capture, even when a different control took the
    // press.
    if (capture.control == control || capture.surface == control)
        capture = MouseCapture{};
    Hints().Forget(control);
}

void ForgetControl(TControl* control) {
    ForgetHiddenControl(control);
    // Nested handler calls can watch one control several times, so the search goes on past the
    // first match. Entries stay listed until their watch's destructor erases them.
    for (ControlWatch* watch : Watches()) {
        if (watch->control_ == control)
            watch->control_ = nullptr;
    }
}

// The list holds this object's own address, so a watch must stay where it was built.
ControlWatch::ControlWatch(TControl* control) : control_(control) {
    Watches().push_back(this);
}

ControlWatch::~ControlWatch() {
    std::erase(Watches(), this);
}

}  // namespace tk::detail
