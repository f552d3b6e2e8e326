// The silence watch's looks at the byte counter.
#include "browser/silence_watch.h"

#include <utility>

namespace browser {

SilenceWatch::SilenceWatch(Counter counter, std::function<void()> silent)
    : counter_(std::move(counter)), silent_(std::move(silent)) {}

void SilenceWatch::Wait() {
    last_ = counter_();
    quietMilliseconds_ = 0;
    timer_.Start(kLookMilliseconds, [this] { Look(); });
}

void SilenceWatch::Stop() {
    timer_.Stop();
}

void SilenceWatch::Look() {
    std::optional<std::uint64_t> now = counter_();
    // Any difference counts, a fall too: a closed connection takes its bytes out of the sum.
    if (now && last_ && *now != *last_)
        quietMilliseconds_ = 0;
    else
        quietMilliseconds_ += kLookMilliseconds;
    // A failed reading keeps the old value: after 500, none, 700 the third look still sees a
    // change.
    if (now)
        last_ = now;
    if (quietMilliseconds_ >= kLimitMilliseconds) {
        // No look is scheduled after this, so one Wait reports silence at most once.
        silent_();
        return;
    }
    timer_.Start(kLookMilliseconds, [this] { Look(); });
}

}  // namespace browser
