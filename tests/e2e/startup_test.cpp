// Start-up and end of the real client: what it asks the portal for, the window it shows, the
// show commands, and closing from the window manager.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace e2e {
namespace {

const std::string kStartPage = "GET /company/client/res_main.aspx?c=208";
const std::string kSidePanelPage = "GET /company/client/res_right.aspx";

using StartupTest = ClientTest;

TEST_F(StartupTest, RequestsTheStartPageThenTheSidePanelPageOnceEach) {
    StartPortal();
    StartClient();
    WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    WaitForQuiet();
    EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
}

TEST_F(StartupTest, ShowsOneBorderlessWindowCentredAndTitledForTheTaskbar) {
    StartPortal();
    StartClient();
    WindowInfo window = WaitForMainWindow();
    EXPECT_EQ(window.width, kOuterWidth);
    EXPECT_EQ(window.height, kOuterHeight);
    EXPECT_EQ(window.x, (x_.ScreenWidth() - kOuterWidth) / 2);
    EXPECT_EQ(window.y, (x_.ScreenHeight() - kOuterHeight) / 2);
    EXPECT_EQ(window.title, kApplicationTitle);
    EXPECT_EQ(x_.FrameExtents(window.id), (std::vector<long>{0, 0, 0, 0}));
    // The secondary window is never mapped, so the window manager never lists it.
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    EXPECT_EQ(ClientWindows().size(), 1u);
}

TEST_F(StartupTest, StartedMinimizedRequestsNothingUntilTheFirstRestore) {
    StartPortal();
    StartClient({"--start-minimized"});
    WindowInfo window = WaitForMainWindow(false);
    EXPECT_FALSE(window.viewable);
    EXPECT_TRUE(x_.HasState(window.id, "_NET_WM_STATE_HIDDEN"));
    WaitForQuiet(2000ms);
    EXPECT_TRUE(Requests().empty());

    x_.RequestActivate(window.id);
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    WaitForQuiet();
    EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
    EXPECT_TRUE(x_.Describe(window.id).viewable);
}

TEST_F(StartupTest, StartedMaximizedKeepsTheSkinAtItsOwnSize) {
    StartPortal();
    StartClient({"--start-maximized"});
    WaitForMainWindow();
    ASSERT_TRUE(WaitUntil([&] {
        RefreshWindow();
        return window_.width > kOuterWidth && window_.height > kOuterHeight;
    }, 5s)) << "the window did not grow to the maximised size";
    EXPECT_EQ(window_.x, 0);
    EXPECT_EQ(window_.y, 0);
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    const std::uint32_t windowColor = 0xF0F0F0;
    Screenshot shot;
    // The title strip's plain blue, once the skin is painted.
    ASSERT_TRUE(WaitUntil([&] {
        shot = CaptureWindow();
        return ColorDistance(ClientPixel(shot, 600, 8), windowColor) > 60;
    }, 5s)) << "the skin was not painted";
    // Beyond the picture's 928 × 678 pixels the window colour shows, however large it grew.
    EXPECT_EQ(ClientPixel(shot, 928, 60), windowColor);
    EXPECT_EQ(ClientPixel(shot, window_.width - 3, 60), windowColor);
    EXPECT_EQ(ClientPixel(shot, 400, 678), windowColor);
    EXPECT_EQ(ClientPixel(shot, 400, window_.height - 3), windowColor);
    EXPECT_NE(ClientPixel(shot, 927, 60), windowColor) << "the picture's last column";
    EXPECT_NE(ClientPixel(shot, 400, 677), windowColor) << "the picture's last row";
}

TEST_F(StartupTest, ClosingFromTheWindowManagerEndsWithExitCodeZero) {
    StartPortal();
    StartClient();
    WindowInfo window = WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    x_.RequestClose(window.id);
    EXPECT_EQ(client_->Wait(10s), std::optional<int>(0));
}

}  // namespace
}  // namespace e2e
