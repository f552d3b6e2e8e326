// Hint timing, driven by running the main loop: 500 ms to show, at once between zones while one
// is shown, hidden 2500 ms after showing, hidden on leaving for a zone without hint.
#include "hint_window.h"
#include "support.h"
#include "toolkit/image.h"

namespace tk::test {
namespace {

class HintTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        form_ = new TForm(app_.get());
        form_->SetBorderStyle(TBorderStyle::bsNone);
        form_->SetClientSize(400, 100);
        alpha_ = Zone("alpha", 0, true);
        beta_ = Zone("beta", 100, true);
        Zone("", 200, true);        // no hint
        Zone("silent", 300, false);  // a hint, but not to be shown
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
        gdk_window_get_origin(gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form_->Widget()))),
                              &x_, &y_);
        MovePointer(x_ + 250, y_ + 50);
        Settle();
    }

    TImage* Zone(const char* hint, int left, bool showHint) {
        auto* zone = new TImage(form_);
        zone->SetBounds(left, 0, 100, 100);
        zone->SetHint(hint);
        zone->SetShowHint(showHint);
        zone->SetParent(form_);
        return zone;
    }

    // Moves the pointer into the zone that starts at `left`.
    void Enter(int left, int dx = 50) {
        MovePointer(x_ + left + dx, y_ + 50);
        XSyncAndTake();
    }
    static void XSyncAndTake() { Settle(10); }

    static bool Shown() {
        const auto& hints = detail::Hints();
        return hints.Showing() && hints.Window() && IsMapped(hints.Window());
    }

    TForm* form_ = nullptr;
    TImage* alpha_ = nullptr;
    TImage* beta_ = nullptr;
    int x_ = 0;
    int y_ = 0;
};

TEST_F(HintTest, ShowsHalfASecondAfterEnteringAndMovesInsideDoNotRestartTheWait) {
    Enter(0);
    RunFor(250);
    Enter(0, 30);  // a move inside the zone
    RunFor(150);
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(RunUntil(Shown, 400));  // by 500 ms after entering, not 500 ms after the move
    EXPECT_EQ(detail::Hints().Text(), "alpha");
    // Below the pointer, on the screen.
    GdkRectangle tip = ScreenRect(detail::Hints().Window());
    EXPECT_GT(tip.y, y_ + 50);
    EXPECT_NEAR(tip.x, x_ + 30, 2);
}

TEST_F(HintTest, WhileShownAnotherZoneShowsAtOnce) {
    Enter(0);
    ASSERT_TRUE(RunUntil(Shown, 1000));
    Enter(100);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(detail::Hints().Text(), "beta");
}

TEST_F(HintTest, HidesTwoAndAHalfSecondsAfterShowing) {
    Enter(0);
    ASSERT_TRUE(RunUntil(Shown, 1000));
    RunFor(2200);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(RunUntil([] { return !Shown(); }, 600));
    // It stays hidden while the pointer stays in the zone.
    RunFor(700);
    EXPECT_FALSE(Shown());
    // Once hidden, the next zone waits its half second again.
    Enter(100);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(RunUntil(Shown, 800));
    EXPECT_EQ(detail::Hints().Text(), "beta");
}

TEST_F(HintTest, LeavingForAZoneWithoutHintHidesIt) {
    struct Case {
        const char* what;
        int left;
    };
    const Case cases[] = {{"no hint", 200}, {"hint not to be shown", 300}};
    for (const Case& c : cases) {
        Enter(0);
        ASSERT_TRUE(RunUntil(Shown, 1000)) << c.what;
        Enter(c.left);
        EXPECT_FALSE(Shown()) << c.what;
        RunFor(700);
        EXPECT_FALSE(Shown()) << c.what;
    }
}

TEST_F(HintTest, LeavingTheWindowOrPressingHidesIt) {
    Enter(0);
    ASSERT_TRUE(RunUntil(Shown, 1000));
    MovePointer(x_ + 50, y_ + 300);  // below the form
    Settle(20);
    EXPECT_FALSE(Shown());
    Enter(0);
    ASSERT_TRUE(RunUntil(Shown, 1000));
    PressButton(1);
    ReleaseButton(1);
    Settle(20);
    EXPECT_FALSE(Shown());
}

TEST_F(HintTest, AHiddenOrDestroyedZoneTakesItsHintAway) {
    Enter(0);
    ASSERT_TRUE(RunUntil(Shown, 1000));
    alpha_->Hide();
    EXPECT_FALSE(Shown());
    Enter(100, 40);
    ASSERT_TRUE(RunUntil(Shown, 1000));
    delete beta_;
    EXPECT_FALSE(Shown());
    Settle();
}

}  // namespace
}  // namespace tk::test
