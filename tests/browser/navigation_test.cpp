// The pane's operations on the real engine: Navigate and its events, refusals, history.
#include <gmock/gmock.h>

#include "tests/browser/pane_fixture.h"
#include "toolkit/types.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(PaneTest, NavigateRaisesBeforeNavigateThenDownloadBeginAndComplete) {
    std::string url = portal.Url("/test/target.html?via=navigate");
    w->Navigate(url);
    // Checked before the test runs the main loop again, so a completion counted here could only
    // have come from inside the call.
    EXPECT_EQ(Completed(*w), 0) << "Navigate waited for the page";
    ASSERT_TRUE(WaitForCompleted(*w, 1));

    // ElementsAre matches the whole list in order, so a repeated or extra event fails this as
    // surely as a missing one.
    EXPECT_THAT(events.Lines(), ElementsAre("w BeforeNavigate " + url, "w DownloadBegin",
                                            "w DownloadComplete"));
    EXPECT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/target.html?via=navigate")));
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), "navigate");
}

TEST_F(PaneTest, CancelInBeforeNavigateStopsTheRequest) {
    AlsoOnBeforeNavigate(*w, [](std::string& url, browser::RequestBody&, bool& cancel) {
        cancel = url.ends_with("via=cancelled");
    });
    std::string cancelled = portal.Url("/test/target.html?via=cancelled");
    std::string after = portal.Url("/test/target.html?via=after");
    w->Navigate(cancelled);
    RunFor(300ms);
    Load(*w, after);

    // The cancelled navigation loads nothing, and so ends at once.
    EXPECT_THAT(events.Lines(), ElementsAre("w BeforeNavigate " + cancelled, "w DownloadComplete",
                                            "w BeforeNavigate " + after, "w DownloadBegin",
                                            "w DownloadComplete"));
    EXPECT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/target.html?via=after")));
    EXPECT_FALSE(portal.Logged(portal.Line("GET", "/test/target.html?via=cancelled")));
}

TEST_F(PaneTest, NavigateRefusesWhatIsNoAddress) {
    // Each is unusable in its own way: empty, plain words, an unclosed IPv6 bracket, a scheme
    // without a host, a path with nothing to resolve it against.
    for (const char* url : {"", "not an address", "http://[::1", "http://", "/test/target.html"}) {
        SCOPED_TRACE(url);
        try {
            w->Navigate(url);
            ADD_FAILURE() << "Navigate took it";
        } catch (const tk::Error& error) {
            EXPECT_STRNE(error.what(), "");
        }
    }
    RunFor(300ms);
    // The refusal comes before the event: not even BeforeNavigate is raised for any of the five,
    // at once or in the 300 ms after.
    EXPECT_THAT(events.Lines(), ElementsAre());
    // A refusal leaves the pane usable.
    Load(*w, portal.Url("/test/target.html?via=after-refusals"));
}

// Back and forward without such a page: the engine would do nothing; the pane refuses.
TEST_F(PaneTest, HistoryCommandsRefuseWithoutSuchAPage) {
    // The member pointer lets one lambda run all three commands; the message is a fragment looked
    // for in the error's text, not the whole of it.
    struct Case {
        const char* name;
        void (TWebBrowser::*command)();
        const char* message;
    } cases[] = {
        {"back", &TWebBrowser::GoBack, "earlier page"},
        {"forward", &TWebBrowser::GoForward, "later page"},
        {"refresh", &TWebBrowser::Refresh, "no page"},
    };
    // True means that a tk::Error was thrown, whatever it said; wrong wording is recorded as a
    // failure of its own.
    auto refuses = [&](const Case& c) {
        try {
            (w->*c.command)();
        } catch (const tk::Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            return true;
        }
        return false;
    };
    for (const Case& c : cases)
        EXPECT_TRUE(refuses(c)) << c.name << " before any page";

    Load(*w, portal.Url("/test/target.html?via=only"));
    // The indexes follow the order of the table above. Refresh, the third entry, is left out
    // because there is now a page to refresh.
    EXPECT_TRUE(refuses(cases[0])) << "back with one page";
    EXPECT_TRUE(refuses(cases[1])) << "forward with one page";
    events.Clear();
    RunFor(300ms);
    EXPECT_THAT(events.Lines(), ElementsAre());
}

TEST_F(PaneTest, BackAndForwardMoveThroughTheHistory) {
    std::string first = portal.Url("/test/target.html?via=first");
    std::string second = portal.Url("/test/target.html?via=second");
    Load(*w, first);
    Load(*w, second);
    // Without this, front() would still be the line of the very first load, which names the same
    // address GoBack should return to, and the check would pass whatever GoBack did.
    events.Clear();

    w->GoBack();
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_EQ(events.Lines().front(), "w BeforeNavigate " + first);
    // The event tells only which address was asked for; the text read from the document shows
    // which page the view really holds.
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), "first");

    events.Clear();
    w->GoForward();
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_EQ(events.Lines().front(), "w BeforeNavigate " + second);
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), "second");
}

TEST_F(PaneTest, RefreshRequestsThePageAgain) {
    std::string url = portal.Url("/test/target.html?via=refresh");
    std::string line = portal.Line("GET", "/test/target.html?via=refresh");
    Load(*w, url);
    events.Clear();

    w->Refresh();
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(events.Lines(),
                ElementsAre("w BeforeNavigate " + url, "w DownloadBegin", "w DownloadComplete"));
    // Clearing the events leaves the portal's log alone, so the count is one line from the first
    // load plus one from the refresh. The log is read anew on each turn of the loop.
    EXPECT_TRUE(RunUntil([&] {
        return std::count(portal.Log().begin(), portal.Log().end(), line) == 2;
    }));
}

// The panes share one web process; the first requests still go out in the order of
// the Navigate calls (the start page before the side panel at start-up), either way round.
TEST_F(PaneTest, FirstLoadsOfSeveralPanesAreRequestedInTheOrderAsked) {
    for (bool leftFirst : {true, false}) {
        std::string round = leftFirst ? "left-first" : "right-first";
        SCOPED_TRACE(round);
        // Fresh panes each round: it is a pane's first load that starts its process.
        auto* left = new TWebBrowser(form.get());
        left->SetName("left-" + round);
        left->SetParent(form.get());
        left->SetBounds(0, 0, 450, 300);
        auto* right = new TWebBrowser(form.get());
        right->SetName("right-" + round);
        right->SetParent(form.get());
        right->SetBounds(450, 0, 450, 300);
        events.Watch(*left);
        events.Watch(*right);
        // Creation order and position are the same in both rounds and only the order of the
        // Navigate calls is swapped, so neither of those can explain a right result in both.
        TWebBrowser* first = leftFirst ? left : right;
        TWebBrowser* second = leftFirst ? right : left;
        // The round is part of the address, as in via=first-left-first and via=first-right-first,
        // so the search of the log below cannot find a line from the earlier round.
        std::string firstTarget = "/test/target.html?via=first-" + round;
        std::string secondTarget = "/test/target.html?via=second-" + round;

        first->Navigate(portal.Url(firstTarget));
        second->Navigate(portal.Url(secondTarget));
        // The engine has not been asked for the second yet: the first is not answered before
        // the loop runs. (The order at the server alone could come out right by chance.)
        EXPECT_EQ(webkit_web_view_get_uri(ViewOf(*second)), nullptr);
        ASSERT_TRUE(WaitForCompleted(*first, 1));
        ASSERT_TRUE(WaitForCompleted(*second, 1));
        ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", secondTarget)));

        const auto& log = portal.Log();
        auto firstLine = std::find(log.begin(), log.end(), portal.Line("GET", firstTarget));
        auto secondLine = std::find(log.begin(), log.end(), portal.Line("GET", secondTarget));
        // The wait above ensures that the second line is found. Were the first missing, its
        // iterator would be the log's end, which is not less, and this would fail too.
        EXPECT_LT(firstLine, secondLine);
    }
}

TEST_F(PaneTest, UnreachableHostShowsTheErrorPageAndCompletesOnce) {
    std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/test/target.html";
    w->Navigate(url);
    // The failed load completes; the error page in its place is no load of the pane's.
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    // The completion belongs to the failed load, so the view may still be busy with the error
    // page, whose text is read below.
    ASSERT_TRUE(RunUntil([&] { return !webkit_web_view_is_loading(ViewOf(*w)); }));
    RunFor(300ms);

    EXPECT_THAT(events.Lines(),
                ElementsAre("w BeforeNavigate " + url, "w DownloadBegin", "w DownloadComplete"));
    // The view keeps the address that failed, while its text is the error page's, naming the host
    // and offering 重试 ("retry").
    EXPECT_STREQ(webkit_web_view_get_uri(ViewOf(*w)), url.c_str());
    EXPECT_THAT(RunScript(ViewOf(*w), "document.body.innerText"), HasSubstr("127.0.0.1"));
    EXPECT_THAT(RunScript(ViewOf(*w), "document.body.innerText"), HasSubstr("重试"));
}

}  // namespace
}  // namespace browser_test
