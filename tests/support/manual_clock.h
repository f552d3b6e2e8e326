// ManualClock: a clock that stands still until the test moves it on, in place of the loop's
// while it lives, so timing rules are checked at the very millisecond and not against a machine.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/clock.h"

namespace tk::test {

class ManualClock : public Clock {
public:
    ManualClock();  // in use from now on
    // The clock in use before is in use again; calls still pending fail the test.
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    unsigned After(unsigned milliseconds, std::function<void()> call) override;
    void Cancel(unsigned id) override;

    // Moves time on, making each call that falls due at its own time, in time order; a call
    // may ask for another, which is made too if it falls due before the end.
    void Advance(unsigned milliseconds);
    unsigned long long Now() const { return now_; }
    bool Pending() const { return !calls_.empty(); }

private:
    struct Call {
        unsigned long long due;
        unsigned id;
        std::function<void()> call;
    };
    std::vector<Call> calls_;
    unsigned long long now_ = 0;
    unsigned lastId_ = 0;
    Clock* before_;
};

}  // namespace tk::test
