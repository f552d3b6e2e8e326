// Panes on the real engine when their shared web process is killed: a load it cut short
// finishes as far as the pane's events go, every pane with a page loads it again, and a pane
// whose process ends again within 30 s of that shows the error page.
#include <gmock/gmock.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "browser/error_page.h"
#include "browser/process_watch.h"
#include "tests/browser/pane_fixture.h"
#include "tests/support/manual_clock.h"

namespace browser_test {
namespace {

using browser::ProcessWatch;
using ::testing::ElementsAre;

class ProcessEndTest : public PaneTest {
protected:
    // Kills the panes' web process, as a crash or the system's memory killer would.
    static void KillWebProcess() {
        std::vector<int> processes = WebProcesses();
        ASSERT_FALSE(processes.empty()) << "no web process to kill";
        for (int pid : processes)
            kill(pid, SIGKILL);
    }
    size_t Requests(const std::string& path) const {
        return std::count(portal.Log().begin(), portal.Log().end(), portal.Line("GET", path));
    }
    bool WaitForRequests(const std::string& path, size_t count) {
        return RunUntil([&] { return Requests(path) >= count; });
    }
    // What the pane's page is: the error page's address, or the test page's via.
    std::string Shows(TWebBrowser& pane) {
        return RunScript(ViewOf(pane),
                         "String((function() {"
                         "  var address = document.querySelector('.retry') &&"
                         "                document.querySelector('.address');"
                         "  if (address) return 'error page for ' + address.textContent;"
                         "  var via = document.getElementById('via');"
                         "  return via ? 'page via ' + via.textContent : 'nothing yet';"
                         "})())");
    }
};

TEST_F(ProcessEndTest, AKilledProcessFinishesTheLoadItCutShortAndEveryPaneLoadsItsPageAgain) {
    Load(*other, portal.Url("/test/target.html?via=other"));
    const std::string never = portal.Url("/test/never");
    w->Navigate(never);
    ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/never")));
    ASSERT_TRUE(RunUntil([&] { return events.Has("w DownloadBegin"); }));
    events.Clear();
    const int otherCompleted = Completed(*other);

    KillWebProcess();
    ASSERT_TRUE(WaitForRequests("/test/target.html?via=other", 2)) << "the other pane's page";
    ASSERT_TRUE(WaitForRequests("/test/never", 2)) << "the page cut short";
    ASSERT_TRUE(RunUntil([&] { return Completed(*other) > otherCompleted && events.Of(*w).size() >= 3; }));
    // The cut-short load ends before the new one begins, so a status line shows the new one.
    EXPECT_THAT(events.Of(*w), ElementsAre("w DownloadComplete", "w BeforeNavigate " + never,
                                           "w DownloadBegin"));
    EXPECT_EQ(Shows(*other), "page via other");
    RunFor(500ms);
    EXPECT_EQ(Requests("/test/target.html?via=other"), 2u) << "loaded again more than once";
}

// A process that ends after the pane let the user's navigation go on, before the page began
// to load: the next process loads it, the pane is not left with no page.
TEST_F(ProcessEndTest, ANavigationCutShortBeforeItsLoadBeganIsCarriedOutInTheNextProcess) {
    const std::string page = portal.Url("/test/target.html?via=w");
    bool killed = false;
    AlsoOnBeforeNavigate(*w, [&](std::string&, browser::RequestBody&, bool&) {
        if (!std::exchange(killed, true))
            KillWebProcess();  // the engine has the decision to go on, and no process for it
    });
    w->Navigate(page);
    ASSERT_TRUE(WaitForCompleted(*w, 1)) << "the navigation was lost with its process";
    EXPECT_TRUE(killed);
    EXPECT_EQ(Shows(*w), "page via w");
    EXPECT_EQ(Requests("/test/target.html?via=w"), 1u);
}

// An error page of ours that the process end cut short, before its load began, is over with
// the process: the page loaded again raises its events as any load does.
TEST_F(ProcessEndTest, AnErrorPageCutShortByTheProcessEndLeavesTheNextLoadsEventsAlone) {
    const std::string page = portal.Url("/test/target.html?via=w");
    Load(*w, page);
    events.Clear();
    const int completed = Completed(*w);
    browser::ShowErrorPage(ViewOf(*w), page, browser::kReasonRefused);
    ASSERT_NO_FATAL_FAILURE(KillWebProcess());  // the loop has not run: its load never begins
    ASSERT_TRUE(WaitForRequests("/test/target.html?via=w", 2)) << "the page loaded again";
    EXPECT_TRUE(WaitForCompleted(*w, completed + 1)) << "the reload's events were kept back";
    EXPECT_THAT(events.Of(*w), ElementsAre("w BeforeNavigate " + page, "w DownloadBegin",
                                           "w DownloadComplete"));
}

// The same pane's process ending again: the error page within 30 s of the reload, else the
// page again; the clock is the test's, the kills are real.
TEST_F(ProcessEndTest, ASecondEndWithinThirtySecondsOfTheReloadShowsTheErrorPage) {
    tk::test::ManualClock clock;
    // The panes go before the clock their timers are on, also when a step fails.
    struct PanesFirst {
        std::unique_ptr<tk::TForm>& form;
        ~PanesFirst() { form.reset(); }
    } panesFirst{form};
    const std::string page = portal.Url("/test/target.html?via=w");
    Load(*w, page);
    struct Step {
        unsigned afterMs;     // on the test's clock since the step before
        const char* shows;    // what the pane shows after the kill
        size_t requests;      // of the page so far
    };
    const Step steps[] = {
        {0, "page via w", 2},
        {ProcessWatch::kSecondEndMs - 1, "error page for ", 2},
        {0, "page via w", 3},
        {ProcessWatch::kSecondEndMs, "page via w", 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.requests);
        clock.Advance(step.afterMs);
        int completed = Completed(*w);
        ASSERT_NO_FATAL_FAILURE(KillWebProcess());
        ASSERT_TRUE(WaitForRequests("/test/target.html?via=w", step.requests));
        // The error page's own load may raise no events; the page's load does. No script runs
        // before the title says which page it is: a page still on its way gives none back.
        const bool errorPage = std::string(step.shows) == "error page for ";
        const char* title = errorPage ? "页面没能打开" : "新窗口的目标页 - 测试页";
        ASSERT_TRUE(RunUntil([&] {
            const char* now = webkit_web_view_get_title(ViewOf(*w));
            return (errorPage || Completed(*w) > completed) && now && std::string(now) == title;
        }));
        EXPECT_EQ(Shows(*w), errorPage ? "error page for " + page : std::string(step.shows));
        RunFor(300ms);
        EXPECT_EQ(Requests("/test/target.html?via=w"), step.requests);
    }
    clock.Advance(ProcessWatch::kSecondEndMs);
}

// The user's command to a pane whose page never returns is carried out, whatever the command:
// the engine reports the process only when the command goes unanswered, the watch then ends it.
TEST_F(ProcessEndTest, EachCommandEscapesAPageThatNeverReturns) {
    const std::string busy = portal.Url("/test/busy.html");
    const std::string a = portal.Url("/test/target.html?via=a");
    struct Case {
        const char* name;
        std::function<void()> before;   // up to the busy page, stuck, in w
        std::function<void()> command;  // then this
    };
    const Case cases[] = {
        {"Navigate", [&] { Load(*w, busy); }, [&] { w->Navigate(a); }},
        {"GoBack", [&] { Load(*w, a); Load(*w, busy); }, [&] { w->GoBack(); }},
        {"GoForward",
         [&] {
             Load(*w, busy);
             Load(*w, a);
             int completed = Completed(*w);
             w->GoBack();
             ASSERT_TRUE(WaitForCompleted(*w, completed + 1));
         },
         [&] { w->GoForward(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.before());
        RunFor(600ms);  // the page's script starts 200 ms after its load
        int completed = Completed(*w);
        c.command();
        ASSERT_TRUE(RunUntil([&] { return Completed(*w) > completed; }, 15s));
        const char* uri = webkit_web_view_get_uri(ViewOf(*w));
        EXPECT_EQ(uri ? uri : "", a);
        EXPECT_EQ(Shows(*w), "page via a");
    }
}

}  // namespace
}  // namespace browser_test
