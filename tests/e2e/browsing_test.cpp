// Browsing on the real client: pop-ups of the main pane open in the main pane, asked for once,
// back with no history shows nothing, home loads under the start page, the status line follows
// the loads.
#include <gtest/gtest.h>

#include <clocale>
#include <iostream>

#include "client_fixture.h"

namespace e2e {
namespace {

// Where the resource list shows its three ways of opening a new window, in client pixels.
constexpr int kLinkX = 99, kBlankLinkY = 394, kWindowOpenY = 430;
constexpr int kFormButtonX = 129, kFormButtonY = 468;
const std::string kResourceListPage = "/chuzhong/personal/showlist.aspx?c=208";

class BrowsingTest : public ClientTest {
protected:
    void OpenResourceList() { ClickAndWaitForLoad(180, 68, kResourceListPage); }

    // Requests that came after the first `from` ones.
    std::vector<std::string> RequestsSince(size_t from) const {
        auto all = Requests();
        return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
    }

    static size_t Count(const std::vector<std::string>& requests, const std::string& request) {
        return std::count(requests.begin(), requests.end(), request);
    }

};

// Each pop-up is asked for once, by the main pane; a form posted into a new window arrives
// with its body (the resource's id is in the body alone) and the main pane shows the answer.
TEST_F(BrowsingTest, EachKindOfPopUpOpensItsPageInTheMainPaneWithOneRequest) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    struct Case {
        const char* kind;
        int x, y;
        std::string request;   // the one request for the pop-up's page
        std::string page;      // its target, as its load reports it
        const char* shows;     // a text of the page the main pane then shows
    };
    const Case cases[] = {
        {"target=_blank link", kLinkX, kBlankLinkY, "GET /chuzhong/personal/resource.aspx?id=1",
         "/chuzhong/personal/resource.aspx?id=1", "有理数的加减法"},
        {"window.open", kLinkX, kWindowOpenY, "GET /chuzhong/personal/resource.aspx?id=2",
         "/chuzhong/personal/resource.aspx?id=2", "光的反射与折射"},
        {"form posted into a new window", kFormButtonX, kFormButtonY,
         "POST /chuzhong/personal/resource.aspx", "/chuzhong/personal/resource.aspx", "POST：下载请求已收到。"},
    };
    for (const Case& c : cases) {
        OpenResourceList();
        const size_t before = Requests().size();
        const size_t loads = Loads(c.page);
        ClickAt(c.x, c.y);
        EXPECT_TRUE(WaitForRequest(c.request)) << c.kind;
        // Once the page has loaded, a second request for it would have come.
        EXPECT_TRUE(WaitForLoad(c.page, loads)) << c.kind;
        auto added = RequestsSince(before);
        EXPECT_EQ(Count(added, c.request), 1u) << c.kind;
        for (const std::string& request : added) {
            if (request != c.request) {
                EXPECT_EQ(request.find("resource.aspx"), std::string::npos)
                    << c.kind << ": " << request;
            }
        }
        // The pane has the keyboard from the click; a compositor's clipboard may lag behind
        // the copy.
        std::string text;
        WaitUntil([&] {
            text = CopiedPageText();
            return text.find(c.shows) != std::string::npos;
        }, 10s);
        EXPECT_NE(text.find(c.shows), std::string::npos) << c.kind << ": " << text;
        EXPECT_EQ(ClientWindows().size(), 1u) << c.kind << ": no new top-level window";
    }
    EXPECT_NE(CopiedPageText().find("酸碱盐"), std::string::npos) << "the posted id did not arrive";
}

// A hundred pop-ups of one click in the main pane: the main pane goes through them, each asked
// for at most once, and ends on the last; nothing else opens.
TEST_F(BrowsingTest, AStormOfPopUpsInTheMainPaneAsksForEachAtMostOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages(
        {"--redirect", "/chuzhong/personal/basic.aspx=/test/popups.html?kind=storm"}));
    ClickAndWaitForLoad(524, 68, "/test/popups.html?kind=storm");  // b5, here the storm page
    const size_t before = Requests().size();
    ClickAt(400, 400);
    ASSERT_TRUE(WaitForRequest("GET /test/target.html?via=storm99", 20s));
    ASSERT_TRUE(WaitForLoad("/test/target.html?via=storm99", 0, 20s));
    size_t targets = 0;
    for (const std::string& request : RequestsSince(before)) {
        if (request.starts_with("GET /test/target.html")) {
            ++targets;
            EXPECT_EQ(Count(Requests(), request), 1u) << request;
        }
    }
    EXPECT_LE(targets, 100u);
    std::cout << "pop-up pages asked for: " << targets << "\n";
    std::string text;
    WaitUntil([&] {
        text = CopiedPageText();
        return text.find("storm99") != std::string::npos;
    }, 10s);
    EXPECT_NE(text.find("storm99"), std::string::npos) << text;
    EXPECT_EQ(ClientWindows().size(), 1u);
}

// A link to a new window that is no web address goes nowhere: the status line stays as it
// was, not on the loading text.
TEST_F(BrowsingTest, APopUpOfNoWebAddressLeavesTheStatusLineAsItWas) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages(
        {"--redirect", "/chuzhong/personal/basic.aspx=/test/popups.html?kind=data-link",
         "--redirect", "/chuzhong/personal/ph.aspx=/test/popups.html?kind=javascript-link"}));
    auto status = [&] { return x_.Capture(ScreenX(8), ScreenY(646), 300, 17).pixels; };
    struct Case {
        const char* kind;
        int sectionX;
    };
    for (const Case c : {Case{"data-link", 524}, Case{"javascript-link", 412}}) {
        ClickAt(c.sectionX, 68);
        ASSERT_TRUE(WaitForRequest(std::string("GET /test/popups.html?kind=") + c.kind));
        WaitForQuiet(800ms);
        const auto completed = status();
        const size_t before = Requests().size();
        ClickAt(400, 400);
        ASSERT_TRUE(WaitForRequest(std::string("GET /test/echo?via=") + c.kind + "-done"));
        std::this_thread::sleep_for(1000ms);  // for the status line to change, if it would
        EXPECT_EQ(status(), completed) << c.kind;
        EXPECT_EQ(RequestsSince(before).size(), 1u) << c.kind << ": only the page's own report";
        EXPECT_EQ(ClientWindows().size(), 1u) << c.kind;
    }
}

TEST_F(BrowsingTest, TwoPopUpsInARowEndOnTheSecond) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    OpenResourceList();
    ClickAndWaitForLoad(kLinkX, kBlankLinkY, "/chuzhong/personal/resource.aspx?id=1");
    ClickAt(73, 132);  // back to the list (from the cache or asked again, both are fine)
    WaitForQuiet(800ms);  // a page from the cache reports no load
    const size_t before = Requests().size();
    ClickAt(kLinkX, kWindowOpenY);
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/resource.aspx?id=2"));
    ASSERT_TRUE(WaitForLoad("/chuzhong/personal/resource.aspx?id=2"));
    auto added = RequestsSince(before);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.back(), "GET /chuzhong/personal/resource.aspx?id=2");
    EXPECT_EQ(ClientWindows().size(), 1u);
}

TEST_F(BrowsingTest, BackWithNoHistoryShowsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    const size_t before = Requests().size();
    ClickAt(73, 132);   // back
    ClickAt(122, 132);  // forward
    ClickAt(702, 132);  // refresh
    // A section's page after them: what they would have asked for, or a message box that
    // would hold the window, would have come first.
    OpenResourceList();
    EXPECT_EQ(ClientWindows().size(), 1u) << "no message box";
    EXPECT_EQ(RequestsSince(before), std::vector<std::string>{"GET " + kResourceListPage});
    EXPECT_TRUE(client_->Running());
}

TEST_F(BrowsingTest, HomeLoadsUnderTheStartPage) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    WaitForQuiet(800ms);  // the start page painted, which its load does not wait for
    const Screenshot startPage = x_.Capture(ScreenX(20), ScreenY(170), 600, 400);
    ClickAt(24, 133);
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/main.aspx"));
    WaitForQuiet(800ms);
    HoverAt(450, 12);
    const Screenshot after = x_.Capture(ScreenX(20), ScreenY(170), 600, 400);
    EXPECT_EQ(after.pixels, startPage.pixels) << "the overlay still shows the start page";
}

TEST_F(BrowsingTest, StatusLineGoesFromTheInitialTextToLoadingToCompleted) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages({"--delay-ms", "2500"}));
    WaitForQuiet(800ms);  // the status line drawn after the loads, which they do not wait for
    auto status = [&] { return x_.Capture(ScreenX(8), ScreenY(646), 300, 17).pixels; };
    const auto initial = status();
    ClickAt(412, 68);  // today's ranking, answered 2.5 s late
    std::vector<std::uint32_t> loading;
    ASSERT_TRUE(WaitUntil([&] {
        loading = status();
        return loading != initial;
    }, 2000ms)) << "the status line did not change while the page loads";
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/ph.aspx"));
    std::vector<std::uint32_t> completed;
    ASSERT_TRUE(WaitUntil([&] {
        completed = status();
        return completed != loading;
    }, 10s)) << "the status line did not change when the page completed";
    EXPECT_NE(completed, initial);
    // The next load shows the same loading text again.
    ClickAt(524, 68);
    EXPECT_TRUE(WaitUntil([&] { return status() == loading; }, 2000ms));
}

// The window's texts are laid out as Simplified Chinese in any locale: the status line (its
// full-width colon takes other forms in Japanese and Taiwanese text) looks the same in each.
TEST_F(BrowsingTest, TheStatusLineLooksTheSameInEveryLocale) {
    const char* locales[] = {"C", "zh_CN.UTF-8", "ja_JP.UTF-8", "zh_TW.UTF-8"};
    std::vector<std::uint32_t> first;
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        locale_t available = newlocale(LC_ALL_MASK, locale, nullptr);
        ASSERT_NE(available, nullptr) << "no locale " << locale << " (scripts/bootstrap makes it)";
        freelocale(available);
        StartPortal();
        ASSERT_FALSE(HasFatalFailure());
        StartClient({}, {std::string("LC_ALL=") + locale, std::string("LANG=") + locale});
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
        WaitForQuiet(800ms);  // the status line drawn after the loads, which they do not wait for
        const auto status = x_.Capture(ScreenX(8), ScreenY(646), 300, 17).pixels;
        if (first.empty())
            first = status;
        else
            EXPECT_EQ(status, first);
        client_.reset();
        portal_.reset();
    }
}

}  // namespace
}  // namespace e2e
