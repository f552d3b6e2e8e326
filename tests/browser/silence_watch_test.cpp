// The silence watch on the test's clock, with a counter the test moves: only 30 s in which no
// byte moved end a wait, however long the wait has gone on.
#include "browser/silence_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/support/manual_clock.h"

namespace {

using browser::SilenceWatch;
constexpr unsigned kLimit = SilenceWatch::kLimitMilliseconds;
constexpr unsigned kLook = SilenceWatch::kLookMilliseconds;

class SilenceWatchTest : public ::testing::Test {
protected:
    // What the counter reads next; nullopt: it cannot be read.
    std::optional<std::uint64_t> bytes = 0;
    int readings = 0;
    int silences = 0;
    tk::test::ManualClock clock;
    SilenceWatch watch{[this] {
                           ++readings;
                           return bytes;
                       },
                       [this] { ++silences; }};

    // Moves the clock on a look at a time, the counter moving `bytesPerLook` at each.
    void AdvanceMoving(unsigned milliseconds, std::uint64_t bytesPerLook) {
        for (unsigned done = 0; done < milliseconds; done += kLook) {
            *bytes += bytesPerLook;
            clock.Advance(kLook);
        }
    }
};

// Nothing moves, or nothing can be read (no network process, no sock_diag): the limit is
// 30 s from the request, to the millisecond.
TEST_F(SilenceWatchTest, ANeverChangingOrUnreadableCounterEndsTheWaitAtThirtySeconds) {
    for (std::optional<std::uint64_t> reading : {std::optional<std::uint64_t>(4096),
                                                 std::optional<std::uint64_t>()}) {
        SCOPED_TRACE(reading ? "unchanged" : "unreadable");
        bytes = reading;
        silences = 0;
        watch.Wait();
        clock.Advance(kLimit - 1);
        EXPECT_EQ(silences, 0) << "gave up early";
        EXPECT_TRUE(watch.Waiting());
        clock.Advance(1);
        EXPECT_EQ(silences, 1);
        EXPECT_FALSE(watch.Waiting());
        EXPECT_FALSE(clock.Pending()) << "looks on after the end";
    }
}

// An upload of 100 s: the count moves at every look, and the wait is never ended; once the
// bytes stop, the limit counts from the last look that saw them move.
TEST_F(SilenceWatchTest, BytesMovingKeepTheWaitGoingAndTheLimitCountsFromTheLastOfThem) {
    watch.Wait();
    AdvanceMoving(100000, 2 * 1024 * 1024);
    EXPECT_EQ(silences, 0);
    clock.Advance(kLimit - 1);
    EXPECT_EQ(silences, 0) << "counted from the start of the wait, not from the last byte";
    clock.Advance(1);
    EXPECT_EQ(silences, 1);
}

// A trickle: one byte every few seconds is enough.
TEST_F(SilenceWatchTest, AByteEveryFewSecondsIsNoSilence) {
    watch.Wait();
    for (int i = 0; i < 20; ++i) {
        clock.Advance(5 * kLook);
        *bytes += 1;
    }
    EXPECT_EQ(silences, 0);
    EXPECT_TRUE(watch.Waiting());
    watch.Stop();
}

// The answer began: no limit, and no reading of the counter any more.
TEST_F(SilenceWatchTest, StopEndsTheLooksAndTheLimit) {
    watch.Wait();
    clock.Advance(kLimit - kLook);
    watch.Stop();
    int before = readings;
    EXPECT_FALSE(clock.Pending());
    clock.Advance(10 * kLimit);
    EXPECT_EQ(silences, 0);
    EXPECT_EQ(readings, before) << "read while nothing waits";
}

// A sign-in sheet holds the request (Stop) for a minute; once the user answers, the new
// request waits (Wait) and gets its full 30 s of silence.
TEST_F(SilenceWatchTest, AWaitAfterAPauseCountsAfresh) {
    watch.Wait();
    clock.Advance(kLimit - kLook);
    watch.Stop();
    clock.Advance(60000);
    watch.Wait();
    clock.Advance(kLimit - 1);
    EXPECT_EQ(silences, 0);
    clock.Advance(1);
    EXPECT_EQ(silences, 1);
}

// The counter becomes readable only after a while (the network process starts): its first
// reading is no movement, the next change is.
TEST_F(SilenceWatchTest, AFirstReadingAfterUnreadableOnesIsNoMovement) {
    bytes.reset();
    watch.Wait();
    clock.Advance(10 * kLook);
    bytes = 1000;
    clock.Advance(kLook);  // the first reading: still quiet, 11 s
    bytes = 2000;
    clock.Advance(kLook);  // moved: quiet from 12 s
    clock.Advance(kLimit - 1);
    EXPECT_EQ(silences, 0);
    clock.Advance(1);
    EXPECT_EQ(silences, 1);
}

// A counter that goes down (a connection closed and its bytes left the sum) changed too.
TEST_F(SilenceWatchTest, ACounterThatGoesDownIsMovement) {
    bytes = 5000;
    watch.Wait();
    clock.Advance(kLimit - kLook);
    bytes = 100;
    clock.Advance(kLook);
    clock.Advance(kLimit - 1);
    EXPECT_EQ(silences, 0);
    clock.Advance(1);
    EXPECT_EQ(silences, 1);
}

}  // namespace
