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

    // Right-clicks at the spot; expects the notice, no context menu, and Enter to close it.
    void ExpectNoticeAt(const char* pane, int clientX, int clientY) {
        const size_t popupsBefore = x_.PopupWindows().size();
        ClickAt(clientX, clientY, 3);
        ASSERT_TRUE(WaitUntil([&] { return Dialogs().size() == 1; }, 5s)) << pane;
        if (!OnWayland())
            EXPECT_EQ(Dialogs()[0].title, kApplicationTitle) << pane;
        EXPECT_EQ(x_.PopupWindows().size(), popupsBefore) << pane << ": a context menu opened";
        x_.Key("Return");
        EXPECT_TRUE(WaitUntil([&] { return Dialogs().empty(); }, 5s)) << pane;
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(x_.PopupWindows().size(), popupsBefore) << pane << ": a context menu opened";
    }
};

TEST_F(GuardTest, RightClickOnEachVisiblePaneShowsTheNoticeInsteadOfTheMenu) {
    ExpectNoticeAt("start page", 360, 400);
    ExpectNoticeAt("side panel", 820, 400);
    ClickAt(296, 68);  // a section hides the overlay and shows the main pane
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/upload.aspx"));
    WaitForQuiet(800ms);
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
        std::this_thread::sleep_for(700ms);
        EXPECT_TRUE(Dialogs().empty()) << spot.what;
    }
    EXPECT_TRUE(client_->Running());
}

// The context-menu key is not a right press: it passes the guard and the page's menu opens.
TEST_F(GuardTest, TheContextMenuKeyStillReachesThePage) {
    ClickAt(360, 400);  // focus the start page
    const size_t popupsBefore = x_.PopupWindows().size();
    x_.Key("Menu");
    EXPECT_TRUE(WaitUntil([&] { return x_.PopupWindows().size() > popupsBefore; }, 5s));
    EXPECT_TRUE(Dialogs().empty());
    x_.Key("Escape");
}

}  // namespace
}  // namespace e2e
