// Browsing on the real client: pop-ups of the main pane open in the main pane, back with no
// history shows nothing, home loads under the start page, the status line follows the loads.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace e2e {
namespace {

// Where the resource list shows its three ways of opening a new window, in client pixels.
constexpr int kLinkX = 99, kBlankLinkY = 394, kWindowOpenY = 430;
constexpr int kFormButtonX = 129, kFormButtonY = 468;
const std::string kResourceList = "GET /chuzhong/personal/showlist.aspx?c=208";

class BrowsingTest : public ClientTest {
protected:
    void OpenResourceList() {
        ClickAt(180, 68);
        ASSERT_TRUE(WaitForRequest(kResourceList));
        WaitForQuiet(800ms);
    }

    // Requests that came after the first `from` ones.
    std::vector<std::string> RequestsSince(size_t from) const {
        auto all = Requests();
        return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
    }

    static size_t Count(const std::vector<std::string>& requests, const std::string& request) {
        return std::count(requests.begin(), requests.end(), request);
    }
};

TEST_F(BrowsingTest, EachKindOfPopUpOpensItsPageInTheMainPane) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    struct Case {
        const char* kind;
        int x, y;
        std::string mainPaneRequest;  // what the main pane asks for
        std::string hiddenPaneRequest;  // what the hidden catcher asks for at the same time
    };
    const Case cases[] = {
        {"target=_blank link", kLinkX, kBlankLinkY, "GET /chuzhong/personal/resource.aspx?id=1",
         "GET /chuzhong/personal/resource.aspx?id=1"},
        {"window.open", kLinkX, kWindowOpenY, "GET /chuzhong/personal/resource.aspx?id=2",
         "GET /chuzhong/personal/resource.aspx?id=2"},
        // The main pane asks for the bare address: the posted data are not passed on.
        {"form posted into a new window", kFormButtonX, kFormButtonY,
         "GET /chuzhong/personal/resource.aspx", "POST /chuzhong/personal/resource.aspx"},
    };
    for (const Case& c : cases) {
        OpenResourceList();
        const size_t before = Requests().size();
        ClickAt(c.x, c.y);
        EXPECT_TRUE(WaitUntil([&] {
            auto added = RequestsSince(before);
            return Count(added, c.mainPaneRequest) >= 1 && Count(added, c.hiddenPaneRequest) >= 1 &&
                   (c.mainPaneRequest != c.hiddenPaneRequest || Count(added, c.mainPaneRequest) >= 2);
        }, 10s)) << c.kind;
        WaitForQuiet(800ms);
        EXPECT_EQ(ClientWindows().size(), 1u) << c.kind << ": no new top-level window";
    }
}

TEST_F(BrowsingTest, TwoPopUpsInARowEndOnTheSecond) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    OpenResourceList();
    ClickAt(kLinkX, kBlankLinkY);
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/resource.aspx?id=1"));
    WaitForQuiet(800ms);
    ClickAt(73, 132);  // back to the list (from the cache or asked again, both are fine)
    WaitForQuiet(800ms);
    const size_t before = Requests().size();
    ClickAt(kLinkX, kWindowOpenY);
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/resource.aspx?id=2"));
    WaitForQuiet(800ms);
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
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(ClientWindows().size(), 1u) << "no message box";
    EXPECT_EQ(Requests().size(), before);
    EXPECT_TRUE(client_->Running());
}

TEST_F(BrowsingTest, HomeLoadsUnderTheStartPage) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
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

}  // namespace
}  // namespace e2e
