// What the toolkit's files share about the mouse and running handlers: capture, liveness, guard.
#pragma once

#include <utility>

#include "error_boundary.h"
#include "mouse_capture.h"

namespace tk::detail {

// Runs a handler the toolkit calls inside the error boundary (error_boundary.h).
template <class F>
void Guarded(F&& handler) {
    Guard(std::forward<F>(handler));
}

}  // namespace tk::detail
