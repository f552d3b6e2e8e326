// Hint timing on a clock the test moves on, with the pointer moved through the X server: 500 ms
// to show, at once between zones while one is shown, hidden 2500 ms after showing, hidden on
// leaving for a zone without hint. Each check falls on the millisecond before and the one of
// the rule, so a rule a millisecond off fails, however busy the machine.
#include <vector>

#include "support.h"
#include "tests/support/manual_clock.h"
#include "toolkit/hint_window.h"
#include "toolkit/image.h"

namespace tk::test {
namespace {

constexpr int kAlpha = 0;      // zone "alpha"
constexpr int kBeta = 100;     // zone "beta"
constexpr int kNoHint = 200;   // a zone with an empty hint
constexpr int kSilent = 300;   // a zone with a hint that is not to be shown

class HintTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        form_ = new TForm(app_.get());
        form_->SetBorderStyle(TBorderStyle::bsNone);
        form_->SetClientSize(400, 100);
        Zone("alpha", kAlpha, true);
        Zone("beta", kBeta, true);
        Zone("", kNoHint, true);
        Zone("silent", kSilent, false);
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
        gdk_window_get_origin(gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form_->Widget()))),
                              &x_, &y_);
        // Two places, so that at least one is a move wherever the pointer was.
        Enter(kSilent);
        Enter(kNoHint);
    }

    TImage* Zone(const char* hint, int left, bool showHint) {
        auto* zone = new TImage(form_);
        zone->SetBounds(left, 0, 100, 100);
        zone->SetHint(hint);
        zone->SetShowHint(showHint);
        zone->SetParent(form_);
        // The toolkit routes a move to the hints before the control under the pointer.
        zone->OnMouseMove = [this](TObject* sender, TShiftState, int x, int y) {
            moved_ = {static_cast<TControl*>(sender)->Left(), x, y};
        };
        return zone;
    }

    // Moves the pointer into the zone that starts at `left`, and runs the loop until the zone
    // has had the move; the test's clock stands still meanwhile.
    void Enter(int left, int dx = 50) {
        MovePointer(x_ + left + dx, y_ + 50);
        const Move there{left, dx, 50};
        ASSERT_TRUE(RunUntil([&] { return moved_ == there; })) << "no move to " << left + dx;
    }
    void Wait(unsigned milliseconds) { clock_.Advance(milliseconds); }
    // Whether a hint is up at any millisecond of the next `milliseconds`: one that came and
    // went again in between counts too.
    bool ShowsWithin(unsigned milliseconds) {
        for (unsigned ms = 0; ms < milliseconds; ++ms) {
            Wait(1);
            if (Shown())
                return true;
        }
        return false;
    }

    static bool Shown() {
        const auto& hints = detail::Hints();
        return hints.Showing() && hints.Window() && IsMapped(hints.Window());
    }
    static const std::string& Text() { return detail::Hints().Text(); }

    struct Move {
        int zoneLeft, x, y;
        bool operator==(const Move&) const = default;
    };

    ManualClock clock_;
    static constexpr Move kOutside{-1, -1, -1};
    Move moved_ = kOutside;  // the last move a zone had
    TForm* form_ = nullptr;
    int x_ = 0;
    int y_ = 0;
};

TEST_F(HintTest, ShowsHalfASecondAfterEnteringAndMovesInsideDoNotRestartTheWait) {
    struct Case {
        const char* what;
        std::vector<unsigned> movesAt;  // ms after entering, each to another place in the zone
    };
    const Case cases[] = {
        {"no move", {}},
        {"a move half-way", {250}},
        {"moves early, half-way and at the last millisecond", {1, 250, 499}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(kNoHint);
        Enter(kAlpha, 50);
        unsigned now = 0;
        int dx = 50;
        for (unsigned at : c.movesAt) {
            Wait(at - now);
            now = at;
            dx = dx == 30 ? 70 : 30;
            Enter(kAlpha, dx);
        }
        Wait(499 - now);
        EXPECT_FALSE(Shown()) << "499 ms after entering";
        Wait(1);
        ASSERT_TRUE(Shown()) << "500 ms after entering";
        EXPECT_EQ(Text(), "alpha");
        // Below the pointer where it is now, on the screen.
        GdkRectangle tip = ScreenRect(detail::Hints().Window());
        EXPECT_GT(tip.y, y_ + 50);
        EXPECT_NEAR(tip.x, x_ + dx, 2);
    }
}

TEST_F(HintTest, WhileShownAnotherZoneShowsAtOnce) {
    struct Case {
        const char* what;
        unsigned shownFor;  // ms the first hint has been up when the pointer moves on
    };
    const Case cases[] = {
        {"as soon as it showed", 0},
        {"a millisecond before it hides", 2499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(kNoHint);
        Enter(kAlpha);
        Wait(500);
        ASSERT_TRUE(Shown());
        Wait(c.shownFor);
        Enter(kBeta, 40);  // no time passes on the test's clock
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Text(), "beta");
        EXPECT_NEAR(ScreenRect(detail::Hints().Window()).x, x_ + kBeta + 40, 2);
        Enter(kAlpha);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Text(), "alpha");
    }
}

TEST_F(HintTest, HidesTwoAndAHalfSecondsAfterShowing) {
    struct Case {
        const char* what;
        bool fromAnotherZone;  // shown at once on leaving a zone whose hint was up for 1 s
    };
    const Case cases[] = {
        {"shown after the wait", false},
        {"shown at once from another zone", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(kNoHint);
        Enter(kAlpha);
        Wait(500);
        ASSERT_TRUE(Shown());
        int zone = kAlpha;
        int next = kBeta;
        if (c.fromAnotherZone) {
            Wait(1000);
            Enter(kBeta);
            ASSERT_TRUE(Shown());
            zone = kBeta;
            next = kAlpha;
        }
        // Moves inside the zone do not keep it up longer.
        Wait(1000);
        Enter(zone, 30);
        Wait(1499);
        EXPECT_TRUE(Shown()) << "2499 ms after showing";
        Wait(1);
        EXPECT_FALSE(Shown()) << "2500 ms after showing";
        // It stays hidden while the pointer stays in the zone.
        Enter(zone, 70);
        EXPECT_FALSE(ShowsWithin(3000));
        // Once hidden, the next zone waits its half second again.
        Enter(next);
        EXPECT_FALSE(Shown());
        Wait(499);
        EXPECT_FALSE(Shown());
        Wait(1);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Text(), next == kAlpha ? "alpha" : "beta");
    }
}

TEST_F(HintTest, LeavingForAZoneWithoutHintHidesIt) {
    struct Case {
        const char* what;
        int left;
    };
    const Case cases[] = {{"no hint", kNoHint}, {"hint not to be shown", kSilent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(kAlpha);
        Wait(500);
        ASSERT_TRUE(Shown());
        Enter(c.left);
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(ShowsWithin(3000));
    }
}

TEST_F(HintTest, LeavingTheWindowOrPressingHidesIt) {
    Enter(kAlpha);
    Wait(500);
    ASSERT_TRUE(Shown());
    MovePointer(x_ + 50, y_ + 300);  // below the form
    moved_ = kOutside;
    EXPECT_TRUE(RunUntil([] { return !Shown(); }));
    EXPECT_FALSE(ShowsWithin(3000));

    Enter(kAlpha);
    Wait(500);
    ASSERT_TRUE(Shown());
    PressButton(1);
    ReleaseButton(1);
    EXPECT_TRUE(RunUntil([] { return !Shown(); }));
    // After a press it comes back only once the pointer has left the zone.
    Enter(kAlpha, 30);
    EXPECT_FALSE(ShowsWithin(3000));
    Enter(kBeta);
    Wait(499);
    EXPECT_FALSE(Shown());
    Wait(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), "beta");
}

TEST_F(HintTest, AHiddenOrDestroyedZoneTakesItsHintAway) {
    enum class Goes { Hidden, Destroyed };
    struct Case {
        const char* what;
        unsigned after;  // ms after entering
        Goes goes;
    };
    const Case cases[] = {
        {"hidden while its hint waits", 250, Goes::Hidden},
        {"hidden while its hint is shown", 500, Goes::Hidden},
        {"destroyed while its hint waits", 250, Goes::Destroyed},
        {"destroyed while its hint is shown", 500, Goes::Destroyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(kSilent);
        // On top of the zone without hint, so what lies below shows nothing either.
        TImage* zone = Zone("gamma", kNoHint, true);
        Enter(kNoHint);
        Wait(c.after);
        EXPECT_EQ(Shown(), c.after >= 500);
        if (c.goes == Goes::Hidden)
            zone->Hide();
        else
            delete zone;
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(ShowsWithin(3000));
        // The other zones go on as before.
        Enter(kBeta);
        Wait(500);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Text(), "beta");
    }
    Settle();
}

}  // namespace
}  // namespace tk::test
