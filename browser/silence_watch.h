// SilenceWatch: a load waiting for its answer fails only once no byte has moved for 30 s.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "toolkit/clock.h"

namespace browser {

// While a request waits for its answer, a counter of the bytes moved (NetworkBytesMoved) is
// read once a second: any change is the host and the client still talking (an upload going
// out, an answer trickling in). Only 30 s with no change count as silence. A reading that
// cannot be made counts as no change, so without the counter the limit is 30 s from the
// request, as it is with nothing to count. Nothing is read while nothing waits.
class SilenceWatch {
public:
    static constexpr unsigned kLimitMilliseconds = 30000;
    static constexpr unsigned kLookMilliseconds = 1000;

    using Counter = std::function<std::optional<std::uint64_t>()>;
    SilenceWatch(Counter counter, std::function<void()> silent);
    SilenceWatch(const SilenceWatch&) = delete;
    SilenceWatch& operator=(const SilenceWatch&) = delete;

    // A request went out and waits for its answer: silence counts from now.
    void Wait();
    // The answer began, the user holds the request (a sign-in sheet), or the load is over.
    void Stop();
    bool Waiting() const { return timer_.Pending(); }

private:
    void Look();

    Counter counter_;
    std::function<void()> silent_;
    tk::Timer timer_;
    std::optional<std::uint64_t> last_;  // the last reading made
    unsigned quietMilliseconds_ = 0;
};

}  // namespace browser
