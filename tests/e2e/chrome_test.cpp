// The window's own chrome on the real client: dragging by the background, the minimise and
// close zones, restoring from the window manager.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include "client_fixture.h"

namespace e2e {
namespace {

// A spot of uncovered background in the title strip, away from every zone.
constexpr int kBackgroundX = 450;
constexpr int kBackgroundY = 12;

class ChromeTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        StartWithFirstPages();
    }
};

TEST_F(ChromeTest, LeftDragOnTheBackgroundMovesTheWindowByTheDrag) {
    const WindowInfo before = window_;
    // By 100 and 50 pixels, towards where the screen has room: weston places a window anywhere,
    // and its part off the screen would not be seen.
    const int dx = before.x + before.width + 100 <= x_.ScreenWidth() ? 100 : -100;
    const int dy = before.y + before.height + 50 <= x_.ScreenHeight() ? 50 : -50;
    if (OnCompositor()) {
        // The compositor moves the window from the press, once the client asks while the button
        // is still down: a user's drag outlasts the client's answer, XTest's need not, so the
        // drag goes on once the client has asked (its trace on Wayland, the window manager's
        // request through Xwayland).
        if (OnXWayland())
            Windows().WatchRootMessages();
        x_.MovePointer(ScreenX(kBackgroundX), ScreenY(kBackgroundY));
        x_.Press(1);
        EXPECT_TRUE(WaitUntil([&] {
            return OnWayland() ? Trace()->Requests("xdg_toplevel.move") == 1
                               : Windows().RootMessages("_NET_WM_MOVERESIZE", window_.id) == 1;
        }, 5s)) << "the client did not ask the compositor to move the window";
        for (int i = 1; i <= 10; ++i)
            x_.MovePointer(ScreenX(kBackgroundX) + dx * i / 10, ScreenY(kBackgroundY) + dy * i / 10);
        x_.Release(1);
    } else {
        x_.Drag(1, ScreenX(kBackgroundX), ScreenY(kBackgroundY), ScreenX(kBackgroundX) + dx,
                ScreenY(kBackgroundY) + dy);
    }
    // Under weston, read from the screen: whole once the compositor has drawn it at its place.
    WaitUntil([&] {
        RefreshWindow();
        return window_.x == before.x + dx && window_.y == before.y + dy &&
               window_.width == kOuterWidth && window_.height == kOuterHeight;
    }, 3s);
    EXPECT_EQ(window_.x, before.x + dx);
    EXPECT_EQ(window_.y, before.y + dy);
    EXPECT_EQ(window_.width, kOuterWidth);
    EXPECT_EQ(window_.height, kOuterHeight);
}

// Presses that must not move the window: a left press without a move, a right or middle drag
// on the background, a left drag that starts on a zone, a label or a pane.
TEST_F(ChromeTest, OtherPressesOnTheWindowMoveNothing) {
    struct Case {
        const char* what;
        unsigned button;
        int x, y, dx, dy;
    };
    const Case cases[] = {
        {"left press without a move", 1, kBackgroundX, kBackgroundY, 0, 0},
        {"right drag on the background", 3, kBackgroundX, kBackgroundY, 80, 40},
        {"middle drag on the background", 2, kBackgroundX, kBackgroundY, 80, 40},
        {"left drag from the position label", 1, 400, 130, 80, 40},
        {"left drag from the status line", 1, 300, 654, 80, 40},
        {"left drag from the home zone", 1, 24, 133, 80, 40},
    };
    const WindowInfo before = window_;
    for (const Case& c : cases) {
        x_.Drag(c.button, ScreenX(c.x), ScreenY(c.y), ScreenX(c.x) + c.dx, ScreenY(c.y) + c.dy);
        if (c.button == 3)
            x_.Key("Escape");  // nothing should be open, but keep the next case clean
        if (OnCompositor()) {
            std::this_thread::sleep_for(300ms);
        } else {
            // The client has handled the drag, and the window manager whatever it was asked.
            ASSERT_TRUE(Windows().ClientHasHandledItsEvents(window_.id, 5s)) << c.what;
            ASSERT_TRUE(Windows().WindowManagerHasCaughtUp(5s)) << c.what;
        }
        RefreshWindow();
        EXPECT_EQ(window_.x, before.x) << c.what;
        EXPECT_EQ(window_.y, before.y) << c.what;
    }
}

TEST_F(ChromeTest, MinimiseZoneHidesTheWindowAndRestoreBringsItBackUnchanged) {
    const WindowInfo before = window_;
    if (OnWayland()) {
        // A Wayland client can only ask to be minimised, and only the compositor's own taskbar
        // brings it back (the test's weston has none): weston's shell hides the window, and
        // the client runs on.
        ClickAt(888, 12);
        EXPECT_TRUE(WaitUntil([&] {
            RefreshWindow();
            return !window_.viewable;
        }, 5s));
        EXPECT_TRUE(client_->Running());
        return;
    }
    if (OnXWayland()) {
        // The client asks weston's window manager for Xwayland as it asks any (ICCCM's
        // WM_CHANGE_STATE), and weston 10's does not minimise X windows: the window stays as
        // it was, and the client runs on.
        Windows().WatchRootMessages();
        ClickAt(888, 12);
        EXPECT_TRUE(WaitUntil([&] {
            return Windows().RootMessages("WM_CHANGE_STATE", window_.id, IconicState) == 1;
        }, 5s)) << "the client did not ask to be minimised";
        std::this_thread::sleep_for(500ms);
        RefreshWindow();
        EXPECT_TRUE(window_.viewable);
        EXPECT_EQ(window_.x, before.x);
        EXPECT_EQ(window_.y, before.y);
        EXPECT_TRUE(Dialogs().empty()) << "no error";
        EXPECT_TRUE(client_->Running());
        return;
    }
    const size_t requestsBefore = Requests().size();
    ClickAt(888, 12);
    ASSERT_TRUE(WaitUntil([&] { return !Windows().Describe(window_.id).viewable; }, 5s));
    EXPECT_TRUE(Windows().HasState(window_.id, "_NET_WM_STATE_HIDDEN"));

    Windows().RequestActivate(window_.id);
    ASSERT_TRUE(WaitUntil([&] { return Windows().Describe(window_.id).viewable; }, 5s));
    // A section's page after the restore: a reload it started would have been asked for first.
    ClickAndWaitForLoad(180, 68, "/chuzhong/personal/showlist.aspx?c=208");
    RefreshWindow();
    EXPECT_EQ(window_.x, before.x);
    EXPECT_EQ(window_.y, before.y);
    EXPECT_EQ(window_.width, kOuterWidth);
    const auto requests = Requests();
    EXPECT_EQ(std::vector<std::string>(requests.begin() + requestsBefore, requests.end()),
              std::vector<std::string>{"GET /chuzhong/personal/showlist.aspx?c=208"})
        << "a restore must not reload any page";
}

TEST_F(ChromeTest, CloseZoneEndsTheProgramWithExitCodeZero) {
    ClickAt(913, 11);
    EXPECT_EQ(client_->Wait(10s), std::optional<int>(0));
}

TEST_F(ChromeTest, PressOnTheCloseZoneReleasedOutsideDoesNothing) {
    x_.MovePointer(ScreenX(913), ScreenY(11));
    x_.Press(1);
    x_.MovePointer(ScreenX(913), ScreenY(60));
    x_.Release(1);
    EXPECT_FALSE(client_->Wait(1500ms).has_value());
    RefreshWindow();
    EXPECT_TRUE(window_.viewable);
}

}  // namespace
}  // namespace e2e
