// ManualClock: calls kept in a list and made as the test moves time on.
#include "tests/support/manual_clock.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace tk::test {

ManualClock::ManualClock() : before_(SetClock(this)) {}

ManualClock::~ManualClock() {
    SetClock(before_);
    // A timer still holding one of these calls would take it back from a clock that is gone.
    if (!calls_.empty())
        ADD_FAILURE() << calls_.size() << " call(s) still pending on the test's clock";
}

unsigned ManualClock::After(unsigned milliseconds, std::function<void()> call) {
    calls_.push_back({now_ + milliseconds, ++lastId_, std::move(call)});
    return lastId_;
}

void ManualClock::Cancel(unsigned id) {
    std::erase_if(calls_, [id](const Call& call) { return call.id == id; });
}

void ManualClock::Advance(unsigned milliseconds) {
    const unsigned long long end = now_ + milliseconds;
    for (;;) {
        // The earliest due, and of those the first asked for, as the loop makes them.
        auto next = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (next == calls_.end() || next->due > end)
            break;
        now_ = next->due;
        std::function<void()> call = std::move(next->call);
        calls_.erase(next);
        call();
    }
    now_ = end;
}

}  // namespace tk::test
