// Mouse routing on a real window: newest first, labels take the mouse, hidden controls are not
// hit, windowed controls lie above graphic ones; clicks, double clicks and the shift state.
#include <string>
#include <vector>

#include "support.h"
#include "toolkit/form_description.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/scale.h"

namespace tk::test {
namespace {

struct MouseRecord {
    std::string control;
    std::string event;
    TShiftState shift = 0;
    int x = 0;
    int y = 0;
};

class TRoutingForm : public TForm {
public:
    TImage* back = nullptr;
    TImage* zone = nullptr;
    TLabel* label = nullptr;
    TImage* hidden = nullptr;
    TPanel* panel = nullptr;
    TImage* under = nullptr;
    std::vector<MouseRecord> records;

    explicit TRoutingForm(TComponent* owner) : TForm(owner) {
        Build(*this, Description());
        // The label binds nothing in the description; record what reaches it all the same.
        label->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            Down(s, b, sh, x, y);
        };
        label->OnClick = [this](TObject* s) { Clicked(s); };
    }

    void Down(TObject* sender, TMouseButton, TShiftState shift, int x, int y) {
        records.push_back({NameOf(sender), "down", shift, x, y});
    }
    void Up(TObject* sender, TMouseButton, TShiftState shift, int x, int y) {
        records.push_back({NameOf(sender), "up", shift, x, y});
    }
    void Clicked(TObject* sender) { records.push_back({NameOf(sender), "click"}); }
    void DoubleClicked(TObject* sender) { records.push_back({NameOf(sender), "dblclick"}); }

    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& record : records)
            events.push_back(record.control + "." + record.event);
        return events;
    }

private:
    static std::string NameOf(TObject* sender) {
        return static_cast<TComponent*>(sender)->Name();
    }

    static const TFormDescription<TRoutingForm>& Description() {
        using F = TRoutingForm;
        static const std::vector<TEventBinding<F>> mouse = {
            On(&TImage::OnMouseDown, &F::Down), On(&TImage::OnMouseUp, &F::Up),
            On(&TImage::OnClick, &F::Clicked), On(&TImage::OnDblClick, &F::DoubleClicked)};
        static const TFormDescription<F> description{
            {TBorderStyle::bsNone, 0, 300, 200, "Routing", clBtnFace, {}, TPosition::poScreenCenter},
            {},
            {
                // field        name      parent   place               visible tab  hint cursor
                {Field(&F::back), "back", nullptr, {0, 0, 300, 200}, true, kNoTabOrder, nullptr,
                 TCursor::crDefault, {.align = TAlign::alClient}, mouse},
                {Field(&F::zone), "zone", nullptr, {20, 20, 100, 60}, true, kNoTabOrder, nullptr,
                 TCursor::crHandPoint, {}, mouse},
                {Field(&F::label), "label", nullptr, {60, 40, 100, 20}, true, kNoTabOrder,
                 nullptr, TCursor::crDefault, {.caption = "label"}, {}},
                {Field(&F::hidden), "hidden", nullptr, {150, 20, 60, 60}, false, kNoTabOrder,
                 nullptr, TCursor::crHandPoint, {}, mouse},
                {Field(&F::panel), "panel", nullptr, {200, 100, 80, 80}, true, 0, nullptr,
                 TCursor::crDefault, {}, mouse},
                {Field(&F::under), "under", nullptr, {190, 90, 40, 40}, true, kNoTabOrder,
                 nullptr, TCursor::crHandPoint, {}, mouse},
            }};
        return description;
    }
};

class RoutingTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ShowNewForm();
    }

    // Shows a new routing form in place of the one before.
    void ShowNewForm() {
        delete form_;
        form_ = nullptr;
        app_->CreateForm(form_);
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
        // The client surface is the form window's only child.
        gdk_window_get_origin(gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form_->Widget()))),
                              &originX_, &originY_);
        form_->records.clear();
    }

    // A point of the form's client area on the screen.
    int X(int x) const { return originX_ + x; }
    int Y(int y) const { return originY_ + y; }

    void ClickAt(int x, int y, unsigned button = 1) {
        Click(X(x), Y(y), button);
        Settle();
    }

    TRoutingForm* form_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

TEST_F(RoutingTest, PressGoesToTheTopmostVisibleControlUnderThePointer) {
    struct Case {
        const char* what;
        int x, y;
        const char* receiver;
    };
    const Case cases[] = {
        {"the background alone", 10, 10, "back"},
        {"a zone over the background", 30, 30, "zone"},
        {"a label over a zone: the label, newer, takes it", 70, 50, "label"},
        {"a label's empty part takes it too", 155, 55, "label"},
        {"a hidden zone is not hit", 180, 40, "back"},
        {"a panel lies above a newer graphic control", 210, 110, "panel"},
        {"the graphic control beside the panel", 195, 95, "under"},
    };
    for (const Case& c : cases) {
        form_->records.clear();
        ClickAt(c.x, c.y);
        ASSERT_FALSE(form_->records.empty()) << c.what;
        EXPECT_EQ(form_->records.front().control, c.receiver) << c.what;
        EXPECT_EQ(form_->records.front().event, "down") << c.what;
        for (const auto& record : form_->records)
            EXPECT_EQ(record.control, c.receiver) << c.what << ": " << record.event;
    }
}

TEST_F(RoutingTest, MouseCoordinatesAreInTheReceivingControl) {
    ClickAt(30, 35);
    ASSERT_FALSE(form_->records.empty());
    EXPECT_EQ(form_->records.front().x, 10);
    EXPECT_EQ(form_->records.front().y, 15);
    form_->records.clear();
    ClickAt(205, 107);
    ASSERT_FALSE(form_->records.empty());
    EXPECT_EQ(form_->records.front().control, "panel");
    EXPECT_EQ(form_->records.front().x, 5);
    EXPECT_EQ(form_->records.front().y, 7);
}

// At a font resolution of 144 dpi the form is half as large again in pixels, and the mouse
// still finds each control at its place in units, with coordinates in units: a graphic zone,
// and a windowed panel placed and sized in pixels by the toolkit.
class ScaledRoutingTest : public RoutingTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        GdkScreen* screen = gdk_screen_get_default();
        resolution_ = gdk_screen_get_resolution(screen);
        gdk_screen_set_resolution(screen, 144);
        Restart({});  // the application reads the resolution as it starts
        ShowNewForm();
    }
    void TearDown() override {
        delete form_;
        form_ = nullptr;
        gdk_screen_set_resolution(gdk_screen_get_default(), resolution_);
        detail::ReadUnitScale();  // for the tests after it in this process
        RoutingTest::TearDown();
    }

    int ScaledX(int x) const { return originX_ + int((x + 0.5) * 1.5); }
    int ScaledY(int y) const { return originY_ + int((y + 0.5) * 1.5); }

    double resolution_ = -1;
};

TEST_F(ScaledRoutingTest, ControlsAreFoundAtTheirScaledPlacesWithCoordinatesInUnits) {
    EXPECT_EQ(UnitScale(), 1.5);
    GtkWidget* client = gtk_bin_get_child(GTK_BIN(form_->Widget()));
    EXPECT_EQ(gtk_widget_get_allocated_width(client), 450);
    EXPECT_EQ(gtk_widget_get_allocated_height(client), 300);
    EXPECT_EQ(form_->ClientWidth(), 300) << "the form's own size stays in units";
    GtkAllocation panel;
    gtk_widget_get_allocation(form_->panel->Widget(), &panel);
    EXPECT_EQ(panel.x, 300);
    EXPECT_EQ(panel.y, 150);
    EXPECT_EQ(panel.width, 120);
    EXPECT_EQ(panel.height, 120);

    struct Case {
        int x, y;  // units
        const char* receiver;
        int localX, localY;
    };
    const Case cases[] = {
        {30, 35, "zone", 10, 15},   {119, 30, "zone", 99, 10}, {121, 30, "back", 121, 30},
        {205, 107, "panel", 5, 7}, {195, 95, "under", 5, 5},
    };
    for (const Case& c : cases) {
        form_->records.clear();
        Click(ScaledX(c.x), ScaledY(c.y));
        Settle();
        Settle(450);  // no double click with the next case
        ASSERT_FALSE(form_->records.empty()) << c.receiver;
        EXPECT_EQ(form_->records.front().control, c.receiver) << c.x << "," << c.y;
        EXPECT_EQ(form_->records.front().x, c.localX) << c.receiver;
        EXPECT_EQ(form_->records.front().y, c.localY) << c.receiver;
    }
}

TEST_F(RoutingTest, ClickIsPressAndReleaseInsideTheSameControl) {
    ClickAt(30, 30);
    EXPECT_EQ(form_->Events(), (std::vector<std::string>{"zone.down", "zone.up", "zone.click"}));

    // Pressed on the zone, released outside it: the release goes to the zone, no click.
    Settle(450);  // past the double-click time
    form_->records.clear();
    MovePointer(X(30), Y(30));
    PressButton(1);
    Settle();
    MovePointer(X(10), Y(150));
    ReleaseButton(1);
    Settle();
    EXPECT_EQ(form_->Events(), (std::vector<std::string>{"zone.down", "zone.up"}));

    // Pressed outside, released on the zone: the zone gets nothing.
    Settle(450);
    form_->records.clear();
    MovePointer(X(10), Y(150));
    PressButton(1);
    Settle();
    MovePointer(X(30), Y(30));
    ReleaseButton(1);
    Settle();
    for (const auto& record : form_->records)
        EXPECT_EQ(record.control, "back") << record.event;

    // A right click is no click.
    Settle(450);
    form_->records.clear();
    ClickAt(30, 30, 3);
    EXPECT_EQ(form_->Events(), (std::vector<std::string>{"zone.down", "zone.up"}));
}

TEST_F(RoutingTest, DoubleClickGivesOneClickAndADoubleClick) {
    MovePointer(X(30), Y(30));
    PressButton(1);
    ReleaseButton(1);
    PressButton(1);
    ReleaseButton(1);
    Settle(100);
    EXPECT_EQ(form_->Events(),
              (std::vector<std::string>{"zone.down", "zone.up", "zone.click", "zone.dblclick",
                                        "zone.down", "zone.up"}));
    ASSERT_EQ(form_->records.size(), 6u);
    EXPECT_EQ(form_->records[0].shift & (ssLeft | ssDouble), ssLeft);
    EXPECT_EQ(form_->records[4].shift & (ssLeft | ssDouble), ssLeft | ssDouble);
}

TEST_F(RoutingTest, ShiftStateOfAPressHoldsTheButtonsDown) {
    struct Case {
        const char* what;
        std::vector<unsigned> held;  // pressed before, in order
        unsigned button;             // the press that is reported
        TShiftState expected;        // of ssLeft, ssRight, ssMiddle
    };
    const Case cases[] = {
        {"left press", {}, 1, ssLeft},
        {"right press", {}, 3, ssRight},
        {"middle press", {}, 2, ssMiddle},
        {"right press with left held", {1}, 3, ssLeft | ssRight},
        {"left press with right held", {3}, 1, ssLeft | ssRight},
    };
    for (const Case& c : cases) {
        MovePointer(X(10), Y(150));
        for (unsigned held : c.held)
            PressButton(held);
        Settle();
        form_->records.clear();
        PressButton(c.button);
        Settle();
        ReleaseButton(c.button);
        for (auto it = c.held.rbegin(); it != c.held.rend(); ++it)
            ReleaseButton(*it);
        Settle(450);  // past the double-click time
        ASSERT_FALSE(form_->records.empty()) << c.what;
        EXPECT_EQ(form_->records.front().event, "down") << c.what;
        EXPECT_EQ(form_->records.front().shift & (ssLeft | ssRight | ssMiddle | ssDouble),
                  c.expected)
            << c.what;
    }
}

// A handler may hide or delete its own control. Hiding ends the capture (the release goes to what
// lies under the pointer then) but not the press or release under way: a double click's press
// and a release's click still come. A deleted control gets nothing more.
TEST_F(RoutingTest, AHandlerThatHidesOrDeletesItsOwnControl) {
    enum class Act { Hide, Delete };
    enum class Gesture { Click, DoubleClick };
    struct Case {
        const char* what;
        Gesture gesture;
        const char* in;  // the zone's event whose handler acts
        Act act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"hidden by its double click", Gesture::DoubleClick, "dblclick", Act::Hide,
         {"zone.down", "zone.up", "zone.click", "zone.dblclick", "zone.down", "back.up"}},
        {"hidden by its release", Gesture::Click, "up", Act::Hide,
         {"zone.down", "zone.up", "zone.click"}},
        {"hidden by its press", Gesture::Click, "down", Act::Hide, {"zone.down", "back.up"}},
        {"deleted by its double click", Gesture::DoubleClick, "dblclick", Act::Delete,
         {"zone.down", "zone.up", "zone.click", "zone.dblclick", "back.up"}},
        {"deleted by its release", Gesture::Click, "up", Act::Delete, {"zone.down", "zone.up"}},
        {"deleted by its press", Gesture::Click, "down", Act::Delete, {"zone.down", "back.up"}},
        {"deleted by its click", Gesture::Click, "click", Act::Delete,
         {"zone.down", "zone.up", "zone.click"}},
    };
    for (const Case& c : cases) {
        ShowNewForm();
        TRoutingForm* form = form_;
        int acted = 0;
        // Records as the form does, then acts; what runs after the act still has its state.
        auto act = [form, &acted, &c](const char* event) {
            if (std::string(event) != c.in)
                return;
            if (c.act == Act::Hide) {
                form->zone->Hide();
            } else {
                delete form->zone;
                form->zone = nullptr;
            }
            ++acted;
        };
        TImage* zone = form->zone;
        zone->OnMouseDown = [form, act](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            form->Down(s, b, sh, x, y);
            act("down");
        };
        zone->OnMouseUp = [form, act](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            form->Up(s, b, sh, x, y);
            act("up");
        };
        zone->OnClick = [form, act](TObject* s) {
            form->Clicked(s);
            act("click");
        };
        zone->OnDblClick = [form, act](TObject* s) {
            form->DoubleClicked(s);
            act("dblclick");
        };
        MovePointer(X(30), Y(30));
        PressButton(1);
        ReleaseButton(1);
        if (c.gesture == Gesture::DoubleClick) {
            PressButton(1);
            ReleaseButton(1);
        }
        Settle(100);
        EXPECT_EQ(acted, 1) << c.what;
        EXPECT_EQ(form->Events(), c.expected) << c.what;
        // The place is the background's now.
        Settle(450);  // past the double-click time
        form->records.clear();
        ClickAt(30, 30);
        EXPECT_EQ(form->Events(), (std::vector<std::string>{"back.down", "back.up", "back.click"}))
            << c.what;
    }
}

TEST_F(RoutingTest, HandCursorOverZonesThatAskForIt) {
    GdkWindow* surface = gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form_->Widget())));
    GdkDisplay* display = gdk_window_get_display(surface);
    GdkCursor* hand = gdk_cursor_new_from_name(display, "pointer");
    MovePointer(X(30), Y(30));
    Settle();
    EXPECT_EQ(gdk_window_get_cursor(surface), hand);
    MovePointer(X(10), Y(150));
    Settle();
    EXPECT_NE(gdk_window_get_cursor(surface), hand);
    MovePointer(X(70), Y(50));  // the label over the zone: arrow
    Settle();
    EXPECT_NE(gdk_window_get_cursor(surface), hand);
    g_object_unref(hand);
}

}  // namespace
}  // namespace tk::test
