// The process watch's rules on the test's clock: a stuck process is ended after 5 s, or at once
// for the user's command, which is carried out all the same; an ended process's page is loaded
// again once, and a second end within 30 s of that shows the error page.
#include <gmock/gmock.h>

#include "browser/process_watch.h"
#include "tests/support/manual_clock.h"

namespace browser_test {
namespace {

using browser::ProcessWatch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A view that writes down what the watch does to it. Its process ends the moment it is told
// to, as the engine's does, unless `endLater` holds: then the test reports the end.
class RecordingView : public browser::WatchedView {
public:
    void EndProcess() override {
        did.push_back("end");
        if (!endLater)
            watch->ProcessEnded("stuck");
    }
    std::string ShownAddress() const override { return address; }
    void Reload(const std::string& url) override { did.push_back("reload " + url); }
    void ShowError(const std::string& url, const std::string& reason) override {
        did.push_back("error " + url + " " + reason);
    }

    ProcessWatch* watch = nullptr;
    std::string address = "http://127.0.0.1/page";
    bool endLater = false;
    std::vector<std::string> did;
};

class ProcessWatchTest : public ::testing::Test {
protected:
    ProcessWatchTest() { view.watch = &watch; }

    // A command of the user's as the pane's operations give it.
    void Navigate(const std::string& url) {
        watch.Command([this, url] { view.did.push_back("navigate " + url); });
    }

    tk::test::ManualClock clock;  // before the watch, whose timers it holds
    RecordingView view;
    ProcessWatch watch{view};
};

// How long a stuck process lives, from the engine's report, with no command from the user.
TEST_F(ProcessWatchTest, AStuckProcessEndsFiveSecondsAfterTheEngineSaysSo) {
    watch.ResponsiveChanged(false);
    clock.Advance(ProcessWatch::kStuckMs - 1);
    EXPECT_THAT(view.did, IsEmpty()) << "ended before " << ProcessWatch::kStuckMs << " ms";
    clock.Advance(1);
    EXPECT_THAT(view.did, ElementsAre("end", "reload http://127.0.0.1/page"));
    view.did.clear();
    clock.Advance(ProcessWatch::kSecondEndMs);  // nothing more comes of it
    EXPECT_THAT(view.did, IsEmpty());
}

TEST_F(ProcessWatchTest, AProcessThatAnswersAgainInTimeLives) {
    watch.ResponsiveChanged(false);
    clock.Advance(ProcessWatch::kStuckMs - 1);
    watch.ResponsiveChanged(true);
    clock.Advance(ProcessWatch::kSecondEndMs);
    EXPECT_THAT(view.did, IsEmpty());
}

// The user's command is never lost to a stuck page, wherever it falls.
TEST_F(ProcessWatchTest, TheUsersCommandEndsAStuckProcessAtOnceAndIsCarriedOut) {
    struct Case {
        const char* when;
        unsigned stuckForMs;  // from the engine's report to the command
    };
    const Case cases[] = {
        {"at the report", 0},
        {"a second later", 1000},
        {"just before the watch would end it", ProcessWatch::kStuckMs - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        tk::test::ManualClock caseClock;
        RecordingView caseView;
        ProcessWatch caseWatch(caseView);
        caseView.watch = &caseWatch;
        caseWatch.ResponsiveChanged(false);
        caseClock.Advance(c.stuckForMs);
        caseWatch.Command([&] { caseView.did.push_back("navigate http://127.0.0.1/section"); });
        // The old page is not loaded again: the command's page is the one wanted.
        EXPECT_THAT(caseView.did, ElementsAre("end", "navigate http://127.0.0.1/section"));
        caseView.did.clear();
        caseClock.Advance(ProcessWatch::kSecondEndMs);
        EXPECT_THAT(caseView.did, IsEmpty()) << "the watch acted again after the command";
    }
}

// The engine often learns that the process is stuck only from the command it does not answer.
TEST_F(ProcessWatchTest, ACommandTheStuckProcessNeverAnsweredIsCarriedOutOnTheNext) {
    Navigate("http://127.0.0.1/section");
    watch.ResponsiveChanged(false);
    EXPECT_THAT(view.did, ElementsAre("navigate http://127.0.0.1/section", "end",
                                      "navigate http://127.0.0.1/section"));
}

TEST_F(ProcessWatchTest, ACommandThatWasAnsweredWaitsForTheStuckRuleLikeAnyPage) {
    Navigate("http://127.0.0.1/section");
    watch.Answered();
    watch.ResponsiveChanged(false);
    clock.Advance(ProcessWatch::kStuckMs - 1);
    EXPECT_THAT(view.did, ElementsAre("navigate http://127.0.0.1/section"));
    clock.Advance(1);
    EXPECT_THAT(view.did, ElementsAre("navigate http://127.0.0.1/section", "end",
                                      "reload http://127.0.0.1/page"));
}

// The engine may report the end after the call that asked for it has returned.
TEST_F(ProcessWatchTest, AnEndReportedLaterStillLeavesOnlyTheCommand) {
    view.endLater = true;
    watch.ResponsiveChanged(false);
    Navigate("http://127.0.0.1/section");
    watch.ProcessEnded("stuck");
    EXPECT_THAT(view.did, ElementsAre("end", "navigate http://127.0.0.1/section"));
}

TEST_F(ProcessWatchTest, ARefusedCommandPassesThroughAndIsNotCarriedOutLater) {
    watch.ResponsiveChanged(false);
    EXPECT_THROW(watch.Command([] { throw std::runtime_error("no earlier page"); }),
                 std::runtime_error);
    view.did.clear();
    watch.ResponsiveChanged(false);
    clock.Advance(ProcessWatch::kStuckMs);
    EXPECT_THAT(view.did, ElementsAre("end", "reload http://127.0.0.1/page"));
}

// When the process ends by itself: once reloaded, then the error page, then reloaded again.
TEST_F(ProcessWatchTest, ASecondEndWithinThirtySecondsShowsTheErrorPage) {
    struct Case {
        unsigned betweenMs;  // from the first end to the second
        const char* second;  // what the second end does
    };
    const Case cases[] = {
        {0, "error http://127.0.0.1/page crashed"},
        {ProcessWatch::kSecondEndMs - 1, "error http://127.0.0.1/page crashed"},
        {ProcessWatch::kSecondEndMs, "reload http://127.0.0.1/page"},
        {ProcessWatch::kSecondEndMs * 2, "reload http://127.0.0.1/page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.betweenMs);
        tk::test::ManualClock caseClock;
        RecordingView caseView;
        ProcessWatch caseWatch(caseView);
        caseWatch.ProcessEnded("crashed");
        caseClock.Advance(c.betweenMs);
        caseWatch.ProcessEnded("crashed");
        EXPECT_THAT(caseView.did, ElementsAre("reload http://127.0.0.1/page", c.second));
        caseClock.Advance(ProcessWatch::kSecondEndMs);
    }
}

TEST_F(ProcessWatchTest, AfterTheErrorPageTheNextEndReloadsAgain) {
    watch.ProcessEnded("crashed");
    watch.ProcessEnded("crashed");
    watch.ProcessEnded("crashed");
    EXPECT_THAT(view.did, ElementsAre("reload http://127.0.0.1/page",
                                      "error http://127.0.0.1/page crashed",
                                      "reload http://127.0.0.1/page"));
    clock.Advance(ProcessWatch::kSecondEndMs);
}

// Over the memory limit while loading: the load is to blame, and loading it again would only
// end the process again. A pane that had finished its page reloads it as after any end.
TEST_F(ProcessWatchTest, APaneLoadingWhenItsProcessWentOverTheMemoryLimitShowsTheErrorPage) {
    watch.ProcessEnded("memory", true);
    watch.ProcessEnded("crashed");
    EXPECT_THAT(view.did, ElementsAre("error http://127.0.0.1/page memory",
                                      "reload http://127.0.0.1/page"));
    clock.Advance(ProcessWatch::kSecondEndMs);
}

TEST_F(ProcessWatchTest, APaneThatShowedNoPageLoadsNothing) {
    view.address = "";
    watch.ProcessEnded("crashed");
    watch.ProcessEnded("crashed");
    EXPECT_THAT(view.did, IsEmpty());
}

}  // namespace
}  // namespace browser_test
