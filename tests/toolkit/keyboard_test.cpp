// The keyboard on a real window: the focus order, Tab and Shift+Tab, the ring, Enter and Space
// clicking a zone through its OnClick, a control's OnKeyDown before its native widget, and no
// keys for a covered pane.
#include <X11/keysym.h>

#include "focus.h"
#include "support.h"
#include "zones_form.h"

namespace tk::test {
namespace {

std::vector<std::string> Names(const std::vector<TControl*>& controls) {
    std::vector<std::string> names;
    for (TControl* control : controls)
        names.push_back(control->Name());
    return names;
}

class KeyboardFocusTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        manager_ = std::make_unique<WindowManager>();
        app_->CreateForm(form_);
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        ASSERT_TRUE(RunUntil([this] { return gtk_window_is_active(GTK_WINDOW(form_->Widget())); }));
        Settle(100);
        gdk_window_get_origin(gtk_widget_get_window(form_->Surface()), &originX_, &originY_);
    }

    void Key(unsigned keysym, unsigned modifier = 0) {
        TapKey(keysym, modifier);
        Settle();
    }

    std::string Active() const {
        return form_->ActiveControl() ? form_->ActiveControl()->Name() : "";
    }

    std::unique_ptr<WindowManager> manager_;  // gives the form the keyboard focus
    TZonesForm* form_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

TEST_F(KeyboardFocusTest, TheFocusOrderHoldsTheReachableZonesAndPanesByTabOrder) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"zones by tab order, then the panel's zone and pane; not the zone without a click, "
         "the hidden one or the covered one",
         [] {}, {"zoneB", "zoneA", "inner", "host"}},
        {"a zone hidden", [this] { form_->zoneA->Hide(); }, {"zoneB", "inner", "host"}},
        {"a pane covered by a later panel", [this] { form_->cover->Show(); },
         {"zoneB", "inner"}},
        {"a panel hidden with what it holds, uncovering the zone under it",
         [this] { form_->panel->Hide(); }, {"zoneB", "covered"}},
        {"the covering panel moved away from the zone", [this] {
             form_->panel->Show();
             form_->cover->Hide();
             form_->panel->SetBounds(200, 150, 180, 150);
         }, {"zoneB", "covered", "inner", "host"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Names(detail::FocusOrder(*form_)), c.order) << c.what;
    }
}

TEST_F(KeyboardFocusTest, TabAndShiftTabMoveAlongTheOrderAndIntoTheHostedWidget) {
    struct Step {
        unsigned keysym;
        unsigned modifier;
        const char* active;  // afterwards
    };
    const Step steps[] = {
        {XK_Tab, 0, "zoneB"},
        {XK_Tab, 0, "zoneA"},
        {XK_Tab, 0, "inner"},
        {XK_Tab, 0, "host"},
        {XK_Tab, 0, "host"},                   // the hosted widget's own Tab
        {XK_Tab, XK_Control_L, "zoneB"},       // Ctrl+Tab leaves it, round to the first
        {XK_ISO_Left_Tab, XK_Shift_L, "host"},  // Shift+Tab, round to the last
        {XK_Tab, XK_Shift_L, "host"},          // the widget's own again
        {XK_Tab, XK_Control_L, "zoneB"},
    };
    for (const Step& step : steps) {
        Key(step.keysym, step.modifier);
        EXPECT_EQ(Active(), step.active) << step.keysym << "+" << step.modifier;
        EXPECT_EQ(gtk_widget_has_focus(form_->page), Active() == "host") << step.active;
    }
    EXPECT_EQ(form_->tabs, 2) << "the widget got its own two";
    // A widget passing the focus on past its end (as a page past its last link) goes along
    // the form's order.
    Key(XK_Tab, XK_Shift_L);
    ASSERT_EQ(Active(), "host");
    gtk_widget_child_focus(form_->Widget(), GTK_DIR_TAB_FORWARD);
    EXPECT_EQ(Active(), "zoneB");
    gtk_widget_child_focus(form_->Widget(), GTK_DIR_TAB_BACKWARD);
    EXPECT_EQ(Active(), "zoneB") << "only a page the focus is in passes it on";
}

TEST_F(KeyboardFocusTest, TheRingIsDrawnOverTheFocusedZoneOnceTheKeyboardMovedIt) {
    auto ringAt = [&](int x, int y) {
        Settle(100);
        unsigned pixel = ScreenPixel(originX_ + x, originY_ + y);
        return pixel == 0xFF8C00;
    };
    EXPECT_FALSE(ringAt(60, 20)) << "no ring before the first Tab";
    Key(XK_Tab);
    ASSERT_EQ(Active(), "zoneB");
    ASSERT_TRUE(RunUntil([&] { return ringAt(60, 20); }));
    Key(XK_Tab);
    ASSERT_TRUE(RunUntil([&] { return ringAt(10, 20); })) << "on zoneA";
    EXPECT_FALSE(ringAt(60, 20)) << "gone from zoneB";
}

TEST_F(KeyboardFocusTest, EnterAndSpaceClickTheFocusedZoneThroughItsClickHandler) {
    Key(XK_Tab);
    Key(XK_Tab);
    ASSERT_EQ(Active(), "zoneA");
    struct Case {
        unsigned keysym;
        unsigned modifier;
        int clicks;  // zoneA's clicks after the key
    };
    const Case cases[] = {
        {XK_Return, 0, 1},
        {XK_space, 0, 2},
        {XK_KP_Enter, 0, 3},
        {XK_Return, XK_Control_L, 3},  // not with Ctrl
        {XK_a, 0, 3},
    };
    for (const Case& c : cases) {
        Key(c.keysym, c.modifier);
        EXPECT_EQ(form_->clicks["zoneA"], c.clicks) << c.keysym;
    }
    EXPECT_EQ(form_->clicks.size(), 1u) << "no other zone was clicked";
}

TEST_F(KeyboardFocusTest, AControlsKeyHandlerComesBeforeItsWidgetAndACoveredPaneGetsNoKeys) {
    std::vector<unsigned> seen;
    form_->host->OnKeyDown = [&](TObject*, unsigned& key, TShiftState) {
        seen.push_back(key);
        if (key == 'X')
            key = 0;  // taken
    };
    for (int i = 0; i < 4; ++i)
        Key(XK_Tab);
    ASSERT_EQ(Active(), "host");
    Key(XK_x);
    Key(XK_y);
    EXPECT_EQ(seen, (std::vector<unsigned>{'X', 'Y'}));
    EXPECT_EQ(form_->typed, "y");
    // Covered by a later panel, the pane loses the keys: they reach neither it nor its page.
    form_->cover->Show();
    Key(XK_z);
    EXPECT_EQ(form_->typed, "y");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(Active(), "");
}

}  // namespace
}  // namespace tk::test
