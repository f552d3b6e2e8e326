// Sections and the side panel on the real client: each zone opens its page in the main pane,
// log out brings the start page back, the side panel closes and reopens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "client_fixture.h"

namespace e2e {
namespace {

class NavigationTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        StartWithFirstPages();
    }

    // Whether two pictures of the same screen area are the same, pixel for pixel.
    static bool Same(const Screenshot& a, const Screenshot& b) { return a.pixels == b.pixels; }
};

TEST_F(NavigationTest, EachSectionZoneOpensItsPageInTheMainPane) {
    for (const ZoneClick& zone : kSectionZoneClicks)
        ExpectClickRequests(zone);
}

TEST_F(NavigationTest, ClosingTheSidePanelWidensTheMainPaneAndReopeningRestoresIt) {
    ClickAt(296, 68);  // upload and share: a page in the main pane, the overlay gone
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/upload.aspx"));
    WaitForQuiet(1000ms);  // the side panel painted again after the overlay went
    HoverAt(450, 12);
    const Screenshot sidePanel = x_.Capture(ScreenX(728), ScreenY(203), 198, 400);
    const Screenshot mainPane = x_.Capture(ScreenX(300), ScreenY(400), 1, 1);
    const size_t before = Requests().size();

    ClickAt(910, 165);  // the side panel's close tab
    HoverAt(450, 12);
    // Where the side panel was, the main pane's page now shows: the page's own background.
    Screenshot widened;
    WaitUntil([&] {
        widened = x_.Capture(ScreenX(728), ScreenY(203), 198, 400);
        return !Same(widened, sidePanel) &&
               widened.At(ScreenX(900), ScreenY(590)) == mainPane.pixels[0] &&
               widened.At(ScreenX(740), ScreenY(590)) == mainPane.pixels[0];
    }, 5s);
    EXPECT_FALSE(Same(widened, sidePanel));
    EXPECT_EQ(widened.At(ScreenX(900), ScreenY(590)), mainPane.pixels[0]);
    EXPECT_EQ(widened.At(ScreenX(740), ScreenY(590)), mainPane.pixels[0]);

    ClickAt(905, 132);  // the reopen zone in the navigation bar
    HoverAt(450, 12);
    Screenshot reopened;
    WaitUntil([&] {
        reopened = x_.Capture(ScreenX(728), ScreenY(203), 198, 400);
        return Same(reopened, sidePanel);
    }, 5s);
    EXPECT_TRUE(Same(reopened, sidePanel)) << "the side panel shows its page as it was";
    // A page in the main pane after them: a reload of the side panel they started would have
    // been asked for first.
    ClickAndWaitForLoad(180, 68, "/chuzhong/personal/showlist.aspx?c=208");
    const auto requests = Requests();
    EXPECT_EQ(std::vector<std::string>(requests.begin() + before, requests.end()),
              std::vector<std::string>{"GET /chuzhong/personal/showlist.aspx?c=208"})
        << "closing and reopening reload nothing";
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A tooltip is a mapped pop-up window of ours that was not there before; on Wayland, the hint's
// colour beside the pointer.
class HintTest : public NavigationTest {
protected:
    void HoverAt(int clientX, int clientY) {
        NavigationTest::HoverAt(clientX, clientY);
        pointerX_ = ScreenX(clientX);
        pointerY_ = ScreenY(clientY);
    }

    size_t Popups() const {
        if (!OnWayland())
            return Windows().PopupWindows().size();
        constexpr std::uint32_t kHintColor = 0xFFFFE1;
        constexpr int kBeside = 40;  // pixels between the pointer and the hint's nearest corner
        auto hint = ColorOnScreen(x_, kHintColor, 200);
        return hint && std::abs(hint->x - pointerX_) < kBeside &&
               std::abs(hint->y - pointerY_) < kBeside;
    }

    int pointerX_ = 0;
    int pointerY_ = 0;
};

TEST_F(HintTest, HoveringASectionZoneShowsItsHintAndTheCoveredZoneShowsNone) {
    HoverAt(450, 12);
    std::this_thread::sleep_for(700ms);
    const size_t before = Popups();

    // When a hint shows and hides is for the toolkit's hint tests, on a clock of their own; here,
    // that it shows and goes on the real client, with no margin on the half second.
    HoverAt(180, 60);
    HoverAt(182, 62);
    EXPECT_TRUE(WaitUntil([&] { return Popups() == before + 1; }, 5s)) << "the hint of b2";

    // Background, no hint: it goes with the move, long before the 2.5 s after showing at which
    // it would go by itself.
    HoverAt(450, 12);
    EXPECT_TRUE(WaitUntil([&] { return Popups() == before; }, 1500ms));

    // btn_close_right lies under the side panel, whose close tab has no hint. From outside,
    // that none shows can only be seen over a while: longer than a hint's half second.
    HoverAt(909, 168);
    HoverAt(910, 170);
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(Popups(), before);
}

}  // namespace
}  // namespace e2e
