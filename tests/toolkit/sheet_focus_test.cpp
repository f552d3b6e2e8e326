// The keyboard in a sheet over a hosted widget (as a web view shows its sign-in box): Tab and
// Shift+Tab go round the sheet's own stops, Enter acts on its buttons and never on a zone, and
// once the sheet is gone the form's order takes over again.
#include <X11/keysym.h>

#include <map>

#include "support.h"
#include "toolkit/form_description.h"
#include "toolkit/image.h"
#include "toolkit/panel.h"

namespace tk::test {
namespace {

// A zone and a pane hosting a page: a focusable container that keeps the keys it gets itself
// and, while it shows a sheet, passes the focus into the sheet as a web view does.
class TSheetForm : public TForm {
public:
    TImage* zone = nullptr;
    TPanel* host = nullptr;
    GtkWidget* page = nullptr;
    GtkWidget* sheet = nullptr;
    std::map<std::string, int> clicks;  // of the zone and of the sheet's buttons
    int pageTabs = 0;

    explicit TSheetForm(TComponent* owner) : TForm(owner) {
        Build(*this, Description());
        page = gtk_event_box_new();
        gtk_widget_set_can_focus(page, TRUE);
        gtk_widget_set_size_request(page, 200, 150);
        g_signal_connect(page, "key-press-event", G_CALLBACK(PageKey), this);
        g_signal_connect(page, "focus", G_CALLBACK(PageFocus), this);
        gtk_container_add(GTK_CONTAINER(host->Surface()), page);
        gtk_widget_show(page);
    }

    // A sheet of these stops ("name" and "password" fields, "cancel" and "ok" buttons, "ok" the
    // default), with the focus in its first one, as the engine shows it.
    void ShowSheet(const std::vector<std::string>& stops) {
        sheet = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
        for (const std::string& name : stops) {
            GtkWidget* stop;
            if (name == "name" || name == "password") {
                stop = gtk_entry_new();
                gtk_entry_set_activates_default(GTK_ENTRY(stop), TRUE);
            } else {
                stop = gtk_button_new_with_label(name.c_str());
                g_signal_connect(stop, "clicked", G_CALLBACK(ButtonClicked), this);
            }
            gtk_widget_set_name(stop, name.c_str());
            gtk_box_pack_start(GTK_BOX(sheet), stop, FALSE, FALSE, 0);
            if (name == "ok")
                gtk_widget_set_can_default(stop, TRUE);
        }
        gtk_container_add(GTK_CONTAINER(page), sheet);
        gtk_widget_show_all(sheet);
        gtk_container_foreach(GTK_CONTAINER(sheet), +[](GtkWidget* stop, gpointer window) {
            if (gtk_widget_get_can_default(stop))
                gtk_window_set_default(GTK_WINDOW(window), stop);
        }, Widget());
        gtk_widget_child_focus(sheet, GTK_DIR_TAB_FORWARD);
    }

    // As the engine does when its sheet goes: the page takes the focus back.
    void CloseSheet() {
        gtk_widget_destroy(sheet);
        sheet = nullptr;
        gtk_widget_grab_focus(page);
    }

    // The name of the widget with the focus.
    std::string Focused() const {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(Widget()));
        if (!focus)
            return "";
        return focus == page ? "page" : gtk_widget_get_name(focus);
    }

    void Clicked(TObject*) { ++clicks["zone"]; }

private:
    static gboolean PageKey(GtkWidget* widget, GdkEventKey* event, TSheetForm* self) {
        if (!gtk_widget_is_focus(widget))
            return FALSE;  // a key of the sheet's that the sheet left
        if (event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab)
            ++self->pageTabs;
        return TRUE;
    }

    // The sheet's answer, whatever it is: the page never takes the focus itself past the
    // sheet's last stop.
    static gboolean PageFocus(GtkWidget* widget, GtkDirectionType direction, TSheetForm* self) {
        if (!self->sheet)
            return FALSE;  // GTK's own: the page itself
        g_signal_stop_emission_by_name(widget, "focus");
        return gtk_widget_child_focus(self->sheet, direction);
    }

    static void ButtonClicked(GtkButton* button, TSheetForm* self) {
        ++self->clicks[gtk_widget_get_name(GTK_WIDGET(button))];
    }

    static const TFormDescription<TSheetForm>& Description() {
        using F = TSheetForm;
        using C = TCursor;
        static const std::vector<TEventBinding<F>> click = {On(&TImage::OnClick, &F::Clicked)};
        static const TFormDescription<F> description{
            {TBorderStyle::bsNone, 0, 300, 200, "Sheet", clBtnFace, {}, TPosition::poScreenCenter},
            {},
            {
                // field          name    parent   place              visible tab hint
                //   cursor, settings, events
                {Field(&F::zone), "zone", nullptr, {10, 10, 40, 30}, true, 0, "zone",
                 C::crHandPoint, {}, click},
                {Field(&F::host), "host", nullptr, {60, 10, 220, 170}, true, 0, nullptr,
                 C::crDefault, {}, {}},
            }};
        return description;
    }
};

class KeyboardInASheetTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        manager_ = std::make_unique<WindowManager>();
        app_->CreateForm(form_);
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return gtk_window_is_active(GTK_WINDOW(form_->Widget())); }));
        Settle(100);
        // Into the page: the zone, then the pane.
        Key(XK_Tab);
        Key(XK_Tab);
        ASSERT_EQ(Active(), "host");
        ASSERT_EQ(form_->Focused(), "page");
    }

    void Key(unsigned keysym, unsigned modifier = 0) {
        TapKey(keysym, modifier);
        Settle();
    }

    std::string Active() const {
        return form_->ActiveControl() ? form_->ActiveControl()->Name() : "";
    }

    std::unique_ptr<WindowManager> manager_;
    TSheetForm* form_ = nullptr;
};

struct Step {
    unsigned keysym;
    unsigned modifier;
    const char* focused;  // afterwards
};

TEST_F(KeyboardInASheetTest, TabAndShiftTabGoRoundTheSheetAndEnterActsOnItsButtons) {
    form_->ShowSheet({"name", "password", "cancel", "ok"});
    ASSERT_EQ(form_->Focused(), "name");
    const Step steps[] = {
        {XK_Tab, 0, "password"},
        {XK_Tab, 0, "cancel"},
        {XK_Tab, 0, "ok"},
        {XK_Tab, 0, "name"},                      // round to the first
        {XK_ISO_Left_Tab, XK_Shift_L, "ok"},      // round back to the last
        {XK_ISO_Left_Tab, XK_Shift_L, "cancel"},
        {XK_Tab, 0, "ok"},
        {XK_Tab, 0, "name"},
        {XK_Tab, 0, "password"},
    };
    for (const Step& step : steps) {
        Key(step.keysym, step.modifier);
        EXPECT_EQ(form_->Focused(), step.focused) << step.keysym << "+" << step.modifier;
        EXPECT_EQ(Active(), "host") << step.focused;
    }
    EXPECT_EQ(form_->pageTabs, 0) << "the page behind the sheet got no Tab";
    // Enter in a field presses the default button; on a button, that button (GTK shows the
    // press a moment before the click).
    Key(XK_Return);
    EXPECT_TRUE(RunUntil([&] { return form_->clicks["ok"] == 1; }));
    Key(XK_ISO_Left_Tab, XK_Shift_L);
    Key(XK_ISO_Left_Tab, XK_Shift_L);
    ASSERT_EQ(form_->Focused(), "ok");
    Key(XK_ISO_Left_Tab, XK_Shift_L);
    ASSERT_EQ(form_->Focused(), "cancel");
    Key(XK_Return);
    EXPECT_TRUE(RunUntil([&] { return form_->clicks["cancel"] == 1; }));
    EXPECT_EQ(form_->clicks["zone"], 0) << "Enter never reached the zone";
    // Ctrl+Tab leaves the sheet, as it leaves a page.
    Key(XK_Tab, XK_Control_L);
    EXPECT_EQ(Active(), "zone");
}

TEST_F(KeyboardInASheetTest, ASheetWithOneStopKeepsIt) {
    form_->ShowSheet({"ok"});
    ASSERT_EQ(form_->Focused(), "ok");
    for (const Step& step : {Step{XK_Tab, 0, "ok"}, Step{XK_ISO_Left_Tab, XK_Shift_L, "ok"}}) {
        Key(step.keysym, step.modifier);
        EXPECT_EQ(form_->Focused(), step.focused);
        EXPECT_EQ(Active(), "host");
    }
    Key(XK_space);
    EXPECT_EQ(form_->clicks["ok"], 1);
    EXPECT_EQ(form_->clicks["zone"], 0);
}

TEST_F(KeyboardInASheetTest, OnceTheSheetIsGoneThePageHasTheKeysAndPassesThemOnAlongTheForm) {
    form_->ShowSheet({"name", "ok"});
    Key(XK_Tab);
    ASSERT_EQ(form_->Focused(), "ok");
    form_->CloseSheet();
    Settle();
    EXPECT_EQ(form_->Focused(), "page");
    EXPECT_EQ(Active(), "host");
    Key(XK_Tab);
    EXPECT_EQ(form_->pageTabs, 1) << "the page's own Tab";
    EXPECT_EQ(Active(), "host");
    // The page passing the focus on past its end goes along the form's order.
    gtk_widget_child_focus(form_->Widget(), GTK_DIR_TAB_FORWARD);
    EXPECT_EQ(Active(), "zone");
}

}  // namespace
}  // namespace tk::test
