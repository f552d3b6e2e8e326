// New windows on the real engine: handed to another pane through ppDisp, or the default window.
#include <algorithm>

#include <gmock/gmock.h>

#include "tests/browser/pane_fixture.h"
#include "tests/support/test_browser.h"

namespace browser_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// `w` hands its new windows to the hidden `w2`, as the main window's pop-up redirection does.
class NewWindowTest : public PaneTest {
protected:
    NewWindowTest() {
        auto record = w->OnNewWindow2;
        w->OnNewWindow2 = [this, record](tk::TObject* sender, DispatchPtr& ppDisp, bool& cancel) {
            record(sender, ppDisp, cancel);
            ppDisp = w2->Application();
            ppDisp->SetVisible(false);
        };
    }

    // Loads the test page with new-window links into `w` and runs `script` in it.
    void OpenFrom(const std::string& page, const std::string& script) {
        Load(*w, portal.Url(page));
        RunScript(ViewOf(*w), script);
    }
};

struct Opener {
    const char* name;
    const char* script;     // run in /test/new_window.html
    const char* method;     // of the pop-up's request
    const char* target;     // its path and query
    const char* via;        // what the pop-up's page says it came by
};

constexpr Opener kOpeners[] = {
    {"link", "document.getElementById('link-blank').click()", "GET", "/test/target.html?via=link",
     "link"},
    {"window_open", "document.getElementById('button-open').click()", "GET",
     "/test/target.html?via=open", "open"},
    {"form_post", "document.getElementById('form-submit').click()", "POST", "/test/echo", "form"},
};

void PrintTo(const Opener& opener, std::ostream* out) {
    *out << opener.name;
}

class NewWindowInPaneTest : public NewWindowTest,
                            public ::testing::WithParamInterface<Opener> {};

TEST_P(NewWindowInPaneTest, LoadsInThePaneNamedThroughPpDisp) {
    const Opener& opener = GetParam();
    Load(*w, portal.Url("/test/new_window.html"));
    int toplevels = ShownToplevels();

    RunScript(ViewOf(*w), opener.script);
    ASSERT_TRUE(portal.WaitForLog(portal.Line(opener.method, opener.target)));
    ASSERT_TRUE(WaitForCompleted(*w2, 1));

    EXPECT_THAT(events.Of(*w), Contains("w NewWindow"));
    EXPECT_EQ(events.Of(*w2).front(), "w2 BeforeNavigate " + portal.Url(opener.target));
    EXPECT_EQ(ShownToplevels(), toplevels) << "a window of its own appeared";
    ASSERT_EQ(ViewsOf(*w2).size(), 1u);
    WebKitWebView* popup = ViewOf(*w2);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(popup))) << "Visible := false not honoured";
    EXPECT_EQ(RunScript(popup, "document.getElementById('via').textContent"), opener.via);
    if (std::string(opener.method) == "POST") {
        EXPECT_EQ(RunScript(popup, "document.getElementById('method').textContent"), "POST");
    }
    // The opener keeps its page.
    EXPECT_STREQ(webkit_web_view_get_uri(ViewOf(*w)),
                 portal.Url("/test/new_window.html").c_str());
}

// The main window's redirection on the real engine: the target pane's before-navigate handler
// cancels and sends the navigation on to the opener, body and all, from inside the event. The
// page is asked for once, by the opener.
TEST_P(NewWindowInPaneTest, ATargetPaneHandlerCanSendThePopupBackToTheOpener) {
    const Opener& opener = GetParam();
    AlsoOnBeforeNavigate(*w2, [&](std::string& url, browser::RequestBody& postData, bool& cancel) {
        cancel = true;
        w->Navigate(url, postData);
    });
    Load(*w, portal.Url("/test/new_window.html"));
    events.Clear();

    RunScript(ViewOf(*w), opener.script);
    std::string line = portal.Line(opener.method, opener.target);
    ASSERT_TRUE(portal.WaitForLog(line));
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    RunFor(300ms);  // for a second request to arrive
    EXPECT_EQ(std::count(portal.Log().begin(), portal.Log().end(), line), 1);
    std::string url = portal.Url(opener.target);
    EXPECT_THAT(events.Of(*w), Contains("w BeforeNavigate " + url));
    EXPECT_THAT(events.Of(*w2), Not(Contains("w2 DownloadBegin")));
    EXPECT_STREQ(webkit_web_view_get_uri(ViewOf(*w)), url.c_str());
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), opener.via);
    if (std::string(opener.method) == "POST") {
        EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('method').textContent"), "POST");
        // via=form&payload=表单内容, as the form encodes it
        EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('body-size').textContent"),
                  "53");
    }
}

INSTANTIATE_TEST_SUITE_P(Openers, NewWindowInPaneTest, ::testing::ValuesIn(kOpeners),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler may name the opener's own pane: the new window's page replaces the opener's.
TEST_F(PaneTest, ANewWindowHandedToItsOwnPaneReplacesTheOpener) {
    auto record = w->OnNewWindow2;
    w->OnNewWindow2 = [&, record](tk::TObject* sender, DispatchPtr& ppDisp, bool& cancel) {
        record(sender, ppDisp, cancel);
        ppDisp = w->Application();
    };
    Load(*w, portal.Url("/test/new_window.html"));
    WebKitWebView* opener = ViewOf(*w);
    events.Clear();

    RunScript(opener, kOpeners[1].script);
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(events.Of(*w), Contains("w BeforeNavigate " + portal.Url(kOpeners[1].target)));
    ASSERT_EQ(ViewsOf(*w).size(), 1u);
    EXPECT_NE(ViewOf(*w), opener);
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), "open");
    Load(*w, portal.Url("/test/target.html?via=after"));
}

TEST_F(NewWindowTest, TwoInARowGoThroughTheSamePane) {
    OpenFrom("/test/new_window.html", kOpeners[0].script);
    ASSERT_TRUE(WaitForCompleted(*w2, 1));
    WebKitWebView* first = ViewOf(*w2);
    RunScript(ViewOf(*w), kOpeners[1].script);
    ASSERT_TRUE(WaitForCompleted(*w2, 2));

    EXPECT_THAT(events.Of(*w2),
                ElementsAre("w2 BeforeNavigate " + portal.Url(kOpeners[0].target),
                            "w2 DownloadBegin", "w2 DownloadComplete",
                            "w2 BeforeNavigate " + portal.Url(kOpeners[1].target),
                            "w2 DownloadBegin", "w2 DownloadComplete"));
    auto views = ViewsOf(*w2);
    ASSERT_EQ(views.size(), 1u) << "the second pop-up did not replace the first";
    EXPECT_NE(views.front(), first);
    EXPECT_STREQ(webkit_web_view_get_uri(views.front()),
                 portal.Url(kOpeners[1].target).c_str());
}

// Every navigation of the target pane is raised there, the pop-up page's frames too.
TEST_F(NewWindowTest, FramesOfThePopupRaiseBeforeNavigateInTheTargetPane) {
    OpenFrom("/test/popup_frames.html", "document.getElementById('open-popup').click()");
    ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/frame_b.html")));
    ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/frame_a.html")));
    ASSERT_TRUE(WaitForCompleted(*w2, 1));

    auto lines = events.Of(*w2);
    EXPECT_EQ(lines.front(), "w2 BeforeNavigate " + portal.Url("/test/frames.html"));
    EXPECT_THAT(lines, Contains("w2 BeforeNavigate " + portal.Url("/test/frame_a.html")));
    EXPECT_THAT(lines, Contains("w2 BeforeNavigate " + portal.Url("/test/frame_b.html")));
}

// Without a target the address goes to the user's web browser: no window of ours, no load.
TEST_F(PaneTest, WithoutATargetThePageGoesToTheUsersBrowserAndNoWindowOpens) {
    test_support::TestBrowser browser(getenv("HOME"));  // this run's own home
    Load(*w, portal.Url("/test/new_window.html"));
    int toplevels = ShownToplevels();

    PressOn(*w);
    RunScript(ViewOf(*w), kOpeners[1].script);
    ASSERT_TRUE(RunUntil([&] { return !browser.Opened().empty(); }));
    EXPECT_EQ(browser.Opened(), std::vector<std::string>{portal.Url(kOpeners[1].target)});
    EXPECT_EQ(ShownToplevels(), toplevels);
    EXPECT_EQ(ViewsOf(*w).size(), 1u);
    EXPECT_FALSE(portal.Logged(portal.Line("GET", kOpeners[1].target)));
    EXPECT_THAT(events.Lines(), Contains("w NewWindow"));
    EXPECT_THAT(events.Lines(), Not(Contains(::testing::StartsWith("w2 "))));
}

TEST_F(PaneTest, CancelInNewWindowOpensNothing) {
    auto record = w->OnNewWindow2;
    w->OnNewWindow2 = [&, record](tk::TObject* sender, DispatchPtr& ppDisp, bool& cancel) {
        record(sender, ppDisp, cancel);
        ppDisp = w2->Application();  // written, but the cancel wins
        cancel = true;
    };
    Load(*w, portal.Url("/test/new_window.html"));
    int toplevels = ShownToplevels();
    for (const Opener& opener : kOpeners)
        RunScript(ViewOf(*w), opener.script);
    // Something after them, so that their requests would have come first.
    Load(*other, portal.Url("/test/target.html?via=after"));
    RunFor(300ms);

    EXPECT_EQ(std::count(events.Lines().begin(), events.Lines().end(), "w NewWindow"), 3);
    for (const Opener& opener : kOpeners)
        EXPECT_FALSE(portal.Logged(portal.Line(opener.method, opener.target))) << opener.name;
    EXPECT_THAT(events.Of(*w2), ElementsAre());
    EXPECT_EQ(ViewOf(*w2), nullptr);
    EXPECT_EQ(ShownToplevels(), toplevels);
}

// A handler that hands over the dispatch object of a pane that is gone: the error report says
// so, no window opens, and the opener goes on.
TEST_F(PaneTest, ANewWindowHandedToAPaneThatIsGoneOpensNothingAndIsReported) {
    DispatchPtr gone = other->Application();
    delete other;
    other = nullptr;
    auto record = w->OnNewWindow2;
    w->OnNewWindow2 = [&, record](tk::TObject* sender, DispatchPtr& ppDisp, bool& cancel) {
        record(sender, ppDisp, cancel);
        ppDisp = gone;
    };
    MessageBoxCloser boxes;
    Load(*w, portal.Url("/test/new_window.html"));
    int toplevels = ShownToplevels();
    RunScript(ViewOf(*w), kOpeners[0].script);
    ASSERT_TRUE(RunUntil([&] { return !boxes.Texts().empty(); }));

    EXPECT_THAT(boxes.Texts(),
                ElementsAre("The browser pane this object belonged to no longer exists."));
    EXPECT_THAT(events.Of(*w), Contains("w NewWindow"));
    EXPECT_EQ(ShownToplevels(), toplevels);
    EXPECT_FALSE(portal.Logged(portal.Line("GET", kOpeners[0].target)));
    Load(*w, portal.Url("/test/target.html?via=after"));
}

// A link aimed at a new window asks before-navigate of the opener first; Cancel stops it there.
// The opener announces a new window only as one: the navigation is raised where the page
// loads, so a new window nobody loads (a data: address, say) leaves the opener's status alone.
TEST_F(NewWindowTest, TheOpenerRaisesNoNavigationForANewWindow) {
    std::string target = portal.Url(kOpeners[0].target);
    OpenFrom("/test/new_window.html", kOpeners[0].script);
    ASSERT_TRUE(WaitForCompleted(*w2, 1));

    EXPECT_THAT(events.Of(*w), Contains("w NewWindow"));
    EXPECT_THAT(events.Of(*w), Not(Contains("w BeforeNavigate " + target)));
    EXPECT_THAT(events.Of(*w2), Contains("w2 BeforeNavigate " + target));
}

// The target pane has no new-window handler of its own: its pop-ups get the default handling,
// which opens no window of ours and loads nothing in the client.
TEST_F(NewWindowTest, APopupOfTheTargetPaneOpensNoWindow) {
    test_support::TestBrowser browser(getenv("HOME"));  // this run's own home
    w2->OnNewWindow2 = nullptr;
    int toplevels = ShownToplevels();
    OpenFrom("/test/popup_chain.html", "document.getElementById('open-chain').click()");
    ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/popup_chain_1.html")));
    ASSERT_TRUE(WaitForCompleted(*w2, 1));

    RunScript(ViewOf(*w2), "document.getElementById('open-next').click()");
    RunFor(500ms);
    EXPECT_EQ(ShownToplevels(), toplevels);
    EXPECT_EQ(ViewsOf(*w2).size(), 1u);
    EXPECT_FALSE(portal.Logged(portal.Line("GET", "/test/popup_chain_2.html")));
    EXPECT_EQ(browser.Opened(), std::vector<std::string>{}) << "no press of the user's on it";
}

// A pane whose new windows nobody takes (`other`) sends them to the user's web browser: a web
// address, for a press of the user's that no pop-up has used yet; never a window of ours.
TEST_F(PaneTest, APopupNobodyTakesGoesToTheUsersBrowserOncePerPress) {
    struct Case {
        const char* what;
        int presses;        // before the script runs
        const char* script;  // run in /test/new_window.html
        std::vector<std::string> opened;  // paths of what reaches the user's browser
    };
    const Case cases[] = {
        {"window.open, pressed", 1, "window.open('target.html?via=open')",
         {"/test/target.html?via=open"}},
        {"window.open, not pressed", 0, "window.open('target.html?via=unasked')", {}},
        {"two for one press", 1,
         "window.open('target.html?via=first');window.open('target.html?via=second')",
         {"/test/target.html?via=first"}},
        {"two presses, one pop-up", 2, "window.open('target.html?via=once')",
         {"/test/target.html?via=once"}},
        {"data:", 1, "window.open('data:text/html,<p>data</p>')", {}},
        {"javascript:", 1, "window.open('javascript:void(0)')", {}},
        {"file:", 1, "window.open('file:///etc/hostname')", {}},
        {"about:blank", 1, "window.open()", {}},
        {"a form posted into a new window", 1, "document.getElementById('form-submit').click()",
         {"/test/echo"}},
    };
    test_support::TestBrowser browser(getenv("HOME"));  // this run's own home
    int toplevels = ShownToplevels();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Load(*other, portal.Url("/test/new_window.html"));
        for (int press = 0; press < c.presses; ++press)
            PressOn(*other);
        RunScript(ViewOf(*other), std::string(c.script) + ";0");
        for (const std::string& path : c.opened)
            expected.push_back(portal.Url(path));
        EXPECT_TRUE(RunUntil([&] { return browser.Opened().size() >= expected.size(); }))
            << c.what;
        RunFor(300ms);  // for one too many to arrive
        EXPECT_EQ(browser.Opened(), expected) << c.what;
        EXPECT_EQ(ShownToplevels(), toplevels) << c.what;
        EXPECT_EQ(ViewsOf(*other).size(), 1u) << c.what;
    }
    EXPECT_FALSE(portal.Logged(portal.Line("GET", "/test/target.html?via=open")));
}

}  // namespace
}  // namespace browser_test
