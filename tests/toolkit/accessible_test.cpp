// What assistive technology sees of graphic controls (ATK, read in-process): push buttons named
// by their accessible name or hint at their bounds, labels and a status bar, no hidden or
// covered zone, the click as action 0, and changes told as they happen.
#include <atk/atk.h>

#include <algorithm>

#include "support.h"
#include "zones_form.h"

namespace tk::test {
namespace {

struct Seen {
    std::string role;
    std::string name;
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print entries such as label "text" and not raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.role << " \"" << seen.name << "\"";
}

// The children of a surface's accessible that are not native widgets' own.
std::vector<AtkObject*> GraphicChildren(GtkWidget* surface) {
    // The pointers returned are borrowed, since each reference taken in the loop is given back.
    // They hold only as long as the controls keep their accessibles.
    AtkObject* parent = gtk_widget_get_accessible(surface);
    std::vector<AtkObject*> children;
    for (int i = 0; i < atk_object_get_n_accessible_children(parent); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(parent, i);
        if (child && !GTK_IS_ACCESSIBLE(child))
            children.push_back(child);
        if (child)
            g_object_unref(child);  // the control keeps its own
    }
    return children;
}

std::vector<Seen> Describe(const std::vector<AtkObject*>& children) {
    std::vector<Seen> seen;
    for (AtkObject* child : children)
        seen.push_back({atk_role_get_name(atk_object_get_role(child)),
                        atk_object_get_name(child)});
    return seen;
}

// Gives the first child of that name, borrowed as in GraphicChildren, or nullptr, which tests
// check for before using it.
AtkObject* Named(GtkWidget* surface, const std::string& name) {
    for (AtkObject* child : GraphicChildren(surface))
        if (name == atk_object_get_name(child))
            return child;
    return nullptr;
}

class AccessibleTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        app_->CreateForm(form_);
        form_->Show();
        // A fatal failure in SetUp keeps the test body from running, so no test reads a form that
        // never got mapped.
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
    }

    // Filled in by CreateForm in SetUp; the fixture itself does not delete it.
    TZonesForm* form_ = nullptr;
};

TEST_F(AccessibleTest, NamedZonesAreButtonsAndLabelsAreLabelsButHiddenAndCoveredZonesAreNot) {
    // The vectors are compared in order, so the order of the children is checked as well as their
    // roles and names. "inner" is missing here because it belongs to the panel's own surface,
    // asked below.
    EXPECT_EQ(Describe(GraphicChildren(form_->Surface())),
              (std::vector<Seen>{{"push button", "A"},
                                 {"push button", "B"},
                                 {"label", "text"},
                                 {"statusbar", "ready"},
                                 {"push button", "mute"}}));
    EXPECT_EQ(Describe(GraphicChildren(form_->panel->Surface())),
              (std::vector<Seen>{{"push button", "inner"}}));
}

TEST_F(AccessibleTest, AButtonLiesAtItsControlsBoundsOnTheScreen) {
    AtkObject* button = Named(form_->panel->Surface(), "inner");
    ASSERT_NE(button, nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    atk_component_get_extents(ATK_COMPONENT(button), &x, &y, &width, &height, ATK_XY_SCREEN);
    // The extents are in screen coordinates, so the panel's place on the screen is added to the
    // zone's offset of 10, 10. With the panel at 200, 100 the button must be at 210, 110.
    GdkRectangle panel = ScreenRect(form_->panel->Surface());
    EXPECT_EQ(x, panel.x + 10);
    EXPECT_EQ(y, panel.y + 10);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    // This call returns a new reference, which the test must give back.
    AtkStateSet* states = atk_object_ref_state_set(button);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE));
    g_object_unref(states);
}

TEST_F(AccessibleTest, ActionZeroIsTheClickAndRunsTheClickHandler) {
    AtkObject* button = Named(form_->Surface(), "A");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(button)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(button), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(button), 0));
    // A true result says only that the action was accepted; the click may come later from the
    // loop, so the test waits for it. The counter goes by "zoneA", not by the accessible name "A".
    ASSERT_TRUE(RunUntil([&] { return form_->clicks["zoneA"] == 1; }));
    // A label has no action; a zone gone by the time the action would run is not clicked.
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(Named(form_->Surface(), "text"))), 0);
    // Accepted while the zone is still visible, but the zone is hidden before the loop runs. The
    // count must stay at 1 after 100 ms in which a late click could have arrived.
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(button), 0));
    form_->zoneA->Hide();
    RunFor(100);
    EXPECT_EQ(form_->clicks["zoneA"], 1);
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(button), 0)) << "hidden: nothing to click";
}

TEST_F(AccessibleTest, TextChangesAndHiddenZonesAreToldAsTheyHappen) {
    AtkObject* status = Named(form_->Surface(), "ready");
    ASSERT_NE(status, nullptr);
    std::vector<std::string> names;
    // The plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    auto onProperty = +[](AtkObject* object, AtkPropertyValues* values, gpointer data) {
        // The signal also tells of other properties, so these are filtered out. The name is read
        // from the object and not from the signal's values, which checks that the new name is
        // already in place when listeners are told.
        if (std::string(values->property_name) == "accessible-name")
            static_cast<std::vector<std::string>*>(data)->push_back(atk_object_get_name(object));
    };
    g_signal_connect(status, "property-change", G_CALLBACK(onProperty), &names);
    form_->status->SetCaption("loading");
    form_->status->SetCaption("done");
    // The loop does not run between the changes and this check, so each notice must be sent within
    // SetCaption itself. Two entries are expected, not just the last.
    EXPECT_EQ(names, (std::vector<std::string>{"loading", "done"}));

    std::vector<std::string> removed, added;
    auto onChildren = +[](AtkObject*, guint, gpointer child, gpointer data) {
        // The child's name is read while the signal runs, so a removed child must still be able to
        // give its name at that moment.
        static_cast<std::vector<std::string>*>(data)->push_back(
            atk_object_get_name(ATK_OBJECT(child)));
    };
    AtkObject* surface = gtk_widget_get_accessible(form_->Surface());
    // The detail after the colons picks out one kind of change, so one handler can serve both
    // lists.
    g_signal_connect(surface, "children-changed::remove", G_CALLBACK(onChildren), &removed);
    g_signal_connect(surface, "children-changed::add", G_CALLBACK(onChildren), &added);
    form_->zoneA->Hide();
    form_->panel->Hide();  // uncovers the zone under it
    // Each list must hold exactly one name: hiding the panel adds the zone it covered and reports
    // no further removal on this surface.
    EXPECT_EQ(removed, std::vector<std::string>{"A"});
    EXPECT_EQ(added, std::vector<std::string>{"covered"});
    // Walks the children afresh, since the tree itself must agree with what the signals told.
    auto seen = Describe(GraphicChildren(form_->Surface()));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Seen{"push button", "A"}), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Seen{"push button", "covered"}), 1);
    // The handlers hold the addresses of local vectors, so they are disconnected before those go
    // out of scope; a later signal would otherwise write into dead memory.
    g_signal_handlers_disconnect_by_data(status, &names);
    g_signal_handlers_disconnect_by_data(surface, &removed);
    g_signal_handlers_disconnect_by_data(surface, &added);
}

}  // namespace
}  // namespace tk::test
