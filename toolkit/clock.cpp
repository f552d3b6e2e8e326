// The main loop's clock, the clock in use, and timers on it.
#include "clock.h"

#include <utility>

#include <glib.h>

#include "error_boundary.h"

namespace tk {

namespace {

// g_timeout_add with the call kept until the source goes, inside the error boundary.
class LoopClock : public Clock {
public:
    unsigned After(unsigned milliseconds, std::function<void()> call) override {
        return g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, Fire,
                                  new std::function<void()>(std::move(call)), Free);
    }
    void Cancel(unsigned id) override { g_source_remove(id); }

private:
    static gboolean Fire(gpointer data) {
        Guard(*static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
    }
    static void Free(gpointer data) { delete static_cast<std::function<void()>*>(data); }
};

LoopClock loopClock;
Clock* clockInUse = &loopClock;

}  // namespace

Clock& CurrentClock() {
    return *clockInUse;
}

Clock* SetClock(Clock* clock) {
    Clock* before = clockInUse;
    clockInUse = clock ? clock : &loopClock;
    return before;
}

void Timer::Start(unsigned milliseconds, std::function<void()> call) {
    Stop();
    clock_ = &CurrentClock();
    id_ = clock_->After(milliseconds, [this, call = std::move(call)] {
        id_ = 0;
        call();
    });
}

void Timer::Stop() {
    if (id_)
        clock_->Cancel(id_);
    id_ = 0;
}

}  // namespace tk
