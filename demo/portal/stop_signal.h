// Ends the portal's deliberate waits (the slow and the stalled test pages) when it stops.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace portal {

class StopSignal {
public:
    // Waits for `duration`; returns false at once when the portal is stopping.
    bool SleepFor(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex_);
        return !raised_.wait_for(lock, duration, [this] { return stopping_; });
    }

    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void Raise() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        raised_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable raised_;
    bool stopping_ = false;
};

}  // namespace portal
