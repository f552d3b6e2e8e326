// The window stays the client's: pop-ups of the start page and the side panel open in the
// user's web browser (a stand-in that records the addresses), never as windows of the client,
// and nothing a page asks of its window (fullscreen, moving, resizing, closing) changes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "client_fixture.h"
#include "tests/support/test_browser.h"

namespace e2e {
namespace {

using test_support::TestBrowser;

struct Pane {
    const char* name;
    const char* page;  // the page the client asks for in it, which the portal redirects
    int x, y;          // a point inside it, in client pixels
};

const Pane kStartPage{"start page", "/company/client/res_main.aspx", 360, 390};
const Pane kSidePanel{"side panel", "/company/client/res_right.aspx", 827, 420};

class OwnWindowTest : public ClientTest {
protected:
    // The portal with `testPage` in place of the pane's page, and the client with the test
    // browser as the desktop's default browser.
    void Start(const Pane& pane, const std::string& testPage) {
        StartPortal({"--redirect", std::string(pane.page) + "=" + testPage});
        if (HasFatalFailure())
            return;
        StartClient({}, browser_.Environment());
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
    }

    TestBrowser browser_;
};

struct PopupCase {
    const char* kind;       // of /test/popups.html
    const Pane* pane;
    bool click;
    std::vector<std::string> opened;  // what the user's browser gets, paths on the public site
};

void PrintTo(const PopupCase& c, std::ostream* out) {
    *out << c.kind << " in the " << c.pane->name << (c.click ? ", clicked" : "");
}

class PopupTest : public OwnWindowTest, public ::testing::WithParamInterface<PopupCase> {};

const std::string kTarget = "/test/target.html";

const PopupCase kPopupCases[] = {
    {"storm", &kStartPage, true, {kTarget + "?via=storm0"}},
    {"storm", &kSidePanel, true, {kTarget + "?via=storm0"}},
    {"link", &kStartPage, true, {kTarget + "?via=link"}},
    {"unasked", &kStartPage, false, {}},
    {"unasked", &kSidePanel, false, {}},
    {"data", &kStartPage, true, {}},
    {"javascript", &kStartPage, true, {}},
    {"file", &kStartPage, true, {}},
    {"blank", &kSidePanel, true, {}},
};

TEST_P(PopupTest, OpensAtMostOneWebAddressPerClickInTheUsersBrowserAndNoWindow) {
    const PopupCase& c = GetParam();
    const std::string page = std::string("/test/popups.html?kind=") + c.kind;
    ASSERT_NO_FATAL_FAILURE(Start(*c.pane, page));
    if (c.click)
        ClickAt(c.pane->x, c.pane->y);
    ASSERT_TRUE(WaitForRequest(std::string("GET /test/echo?via=") + c.kind + "-done"))
        << "the page's script ran";
    if (!c.opened.empty()) {
        EXPECT_TRUE(WaitUntil([&] { return !browser_.Opened().empty(); }, 10s));
    }
    // Time for more to come, if more were to come.
    std::this_thread::sleep_for(1500ms);
    std::vector<std::string> expected;
    for (const std::string& path : c.opened)
        expected.push_back("http://localhost:" + PublicPort() + path);
    EXPECT_EQ(browser_.Opened(), expected);
    EXPECT_EQ(ClientWindows().size(), 1u) << "a window besides the main window";
    for (const std::string& request : Requests())
        EXPECT_FALSE(request.starts_with("GET /test/target.html")) << "the client loaded " << request;
}

INSTANTIATE_TEST_SUITE_P(Pages, PopupTest, ::testing::ValuesIn(kPopupCases),
                         [](const auto& info) {
                             std::string pane = info.param.pane == &kStartPage ? "StartPage"
                                                                               : "SidePanel";
                             return std::string(info.param.kind) + "_" + pane +
                                    (info.param.click ? "_Clicked" : "");
                         });

struct TrickCase {
    const char* trick;  // of /test/window_tricks.html
    const Pane* pane;
    // The page answers a second click. A page that asked to be closed may be held as closing
    // by the engine, which then starts none of its requests; it still stays in its pane.
    bool answersAgain = true;
};

void PrintTo(const TrickCase& c, std::ostream* out) {
    *out << c.trick << " in the " << c.pane->name;
}

class WindowTrickTest : public OwnWindowTest, public ::testing::WithParamInterface<TrickCase> {};

const TrickCase kTrickCases[] = {
    {"fullscreen", &kStartPage}, {"fullscreen", &kSidePanel}, {"move", &kStartPage},
    {"move", &kSidePanel},       {"resize", &kStartPage},     {"resize", &kSidePanel},
    {"close", &kStartPage, false}, {"close", &kSidePanel, false},
};

TEST_P(WindowTrickTest, LeavesTheWindowsPlaceSizeAndStateAsTheyWere) {
    const TrickCase& c = GetParam();
    const std::string page = std::string("/test/window_tricks.html?do=") + c.trick;
    ASSERT_NO_FATAL_FAILURE(Start(*c.pane, page));
    const WindowInfo before = Windows().Describe(window_.id);
    const std::vector<std::string> statesBefore = Windows().States(window_.id);
    ClickAt(c.pane->x, c.pane->y);
    ASSERT_TRUE(WaitForRequest(std::string("GET /test/echo?via=") + c.trick + "-done"))
        << "the page's script ran";
    // The client has handled its events since, and the window manager has carried out whatever
    // the client asked of it before that.
    ASSERT_TRUE(Windows().ClientHasHandledItsEvents(window_.id, 5s))
        << "the client does not answer";
    ASSERT_TRUE(Windows().WindowManagerHasCaughtUp(5s)) << "the window manager does not answer";
    const WindowInfo after = Windows().Describe(window_.id);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_TRUE(after.viewable) << "the window went";
    EXPECT_EQ(Windows().States(window_.id), statesBefore);
    EXPECT_FALSE(Windows().HasState(window_.id, "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_EQ(ClientWindows().size(), 1u) << "a window besides the main window";
    if (!c.answersAgain)
        return;
    // The page is still there: a second click runs its script again.
    ClickAt(c.pane->x, c.pane->y);
    EXPECT_TRUE(WaitUntil(
        [&] {
            auto done = std::string("GET /test/echo?via=") + c.trick + "-done";
            auto requests = Requests();
            return std::count(requests.begin(), requests.end(), done) == 2;
        },
        10s))
        << "the page went with the window's part of it; the portal's log:\n"
        << ::testing::PrintToString(Requests());
}

INSTANTIATE_TEST_SUITE_P(Pages, WindowTrickTest, ::testing::ValuesIn(kTrickCases),
                         [](const auto& info) {
                             std::string pane = info.param.pane == &kStartPage ? "StartPage"
                                                                               : "SidePanel";
                             return std::string(info.param.trick) + "_" + pane;
                         });

}  // namespace
}  // namespace e2e
