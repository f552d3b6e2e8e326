// The right-click guard on the real client: a right click on a page shows the notice instead of
// the page's context menu; elsewhere it shows nothing.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace e2e {
namespace {

class GuardTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        StartWithFirstPages();
    }

    // Right-clicks at the spot; expects the notice, titled and transient for the main window, no
    // context menu, and Enter to close it.
    void ExpectNoticeAt(const char* pane, int clientX, int clientY) {
        const size_t popupsBefore = PopupCount();
        ClickAt(clientX, clientY, 3);
        ASSERT_TRUE(WaitUntil([&] { return Dialogs().size() == 1; }, 5s)) << pane;
        if (OnWayland()) {
            // What the compositor was told: a second top-level, whose parent is the main window.
            auto toplevels = Trace()->Toplevels();
            ASSERT_EQ(toplevels.size(), 2u) << pane;
            EXPECT_EQ(toplevels[1].title, kApplicationTitle) << pane;
            EXPECT_EQ(toplevels[1].parent, toplevels[0].object) << pane;
        } else {
            EXPECT_EQ(Dialogs()[0].title, kApplicationTitle) << pane;
            EXPECT_EQ(Windows().TransientFor(Dialogs()[0].id), window_.id) << pane;
        }
        // Centred with its frame on the screen, where the main window started centred too; under
        // weston the compositor places it (README).
        if (!OnCompositor()) {
            auto centre = [&](bool onMainWindow) {
                const WindowInfo notice = Windows().Describe(Dialogs()[0].id);
                const auto frame = Windows().FrameExtents(notice.id);  // left, right, top, bottom
                if (frame.size() != 4)
                    return false;
                int x = notice.x - int(frame[0]) + (notice.width + int(frame[0] + frame[1])) / 2;
                int y = notice.y - int(frame[2]) + (notice.height + int(frame[2] + frame[3])) / 2;
                int wantX = onMainWindow ? window_.x + window_.width / 2 : x_.ScreenWidth() / 2;
                int wantY = onMainWindow ? window_.y + window_.height / 2 : x_.ScreenHeight() / 2;
                return std::abs(x - wantX) <= 1 && std::abs(y - wantY) <= 1;
            };
            EXPECT_TRUE(WaitUntil([&] { return centre(false); }, 3s)) << pane << ": not centred";
            EXPECT_TRUE(centre(true)) << pane << ": not centred on the main window";
        }
        EXPECT_EQ(PopupCount(), popupsBefore) << pane << ": a context menu opened";
        x_.Key("Return");
        EXPECT_TRUE(WaitUntil([&] { return Dialogs().empty(); }, 5s)) << pane;
        if (OnXWayland()) {
            EXPECT_TRUE(WaitUntil([&] { return !DialogOnScreen(); }, 5s)) << pane;
        }
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(PopupCount(), popupsBefore) << pane << ": a context menu opened";
        EXPECT_EQ(ClientWindows().size(), 1u) << pane << ": the notice is gone";
    }
};

TEST_F(GuardTest, RightClickOnEachVisiblePaneShowsTheNoticeInsteadOfTheMenu) {
    ExpectNoticeAt("start page", 360, 400);
    ExpectNoticeAt("side panel", 820, 400);
    // A section hides the overlay and shows the main pane.
    ClickAndWaitForLoad(296, 68, "/chuzhong/personal/upload.aspx");
    ExpectNoticeAt("main pane", 360, 400);
}

TEST_F(GuardTest, RightClickOutsideThePanesShowsNothing) {
    const struct {
        const char* what;
        int x, y;
    } spots[] = {
        {"background", 450, 12},
        {"section zone", 180, 68},
        {"status line", 300, 654},
        {"side panel picture", 760, 175},
    };
    for (const auto& spot : spots) {
        ClickAt(spot.x, spot.y, 3);
        // A section's page after it: a notice it opened would have shown first, and held the
        // window.
        ClickAndWaitForLoad(180, 68, "/chuzhong/personal/showlist.aspx?c=208");
        EXPECT_TRUE(Dialogs().empty()) << spot.what;
    }
    EXPECT_TRUE(client_->Running());
}

// The context-menu key is not a right press: it passes the guard and the page's menu opens.
TEST_F(GuardTest, TheContextMenuKeyStillReachesThePage) {
    ClickAt(360, 400);  // focus the start page
    if (!OnWayland()) {  // the compositor gives Xwayland's window the keyboard a moment later
        ASSERT_TRUE(WaitUntil([&] { return Windows().HasFocus(window_.id); }, 5s));
    }
    const size_t popupsBefore = PopupCount();
    x_.Key("Menu");
    EXPECT_TRUE(WaitUntil([&] { return PopupCount() > popupsBefore; }, 5s));
    EXPECT_TRUE(Dialogs().empty());
    x_.Key("Escape");
}

}  // namespace
}  // namespace e2e
