// The clock the toolkit's timers run on: the main loop's, or one that a test moves on itself.
#pragma once

#include <functional>

namespace tk {

// Calls made once each, some milliseconds from now.
class Clock {
public:
    virtual ~Clock() = default;
    // Calls `call` once, `milliseconds` from now; returns the call's number, never 0.
    virtual unsigned After(unsigned milliseconds, std::function<void()> call) = 0;
    // Takes back a call that has not been made yet.
    virtual void Cancel(unsigned id) = 0;
};

// The clock in use: the main loop's unless another was put in place.
Clock& CurrentClock();
// Puts `clock` in use (nullptr: the main loop's) and returns the one in use before. Timers
// started meanwhile stay on the clock they were started on, so it must outlive them.
Clock* SetClock(Clock* clock);

// One pending call at a time on the clock in use: starting again replaces it, stopping or
// destroying the timer takes it back.
class Timer {
public:
    Timer() = default;
    ~Timer() { Stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void Start(unsigned milliseconds, std::function<void()> call);
    void Stop();
    bool Pending() const { return id_ != 0; }

private:
    Clock* clock_ = nullptr;  // the one it was started on
    unsigned id_ = 0;
};

}  // namespace tk
