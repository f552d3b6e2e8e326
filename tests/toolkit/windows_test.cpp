// IsChild, handles created on demand (hidden), ReleaseCapture and restacking of child windows.
#include "support.h"
#include "toolkit/image.h"
#include "toolkit/panel.h"
#include "toolkit/windows.h"

namespace tk::test {
namespace {

using WindowsTest = ToolkitTest;

// A hidden form with panel > inner panel, a second panel, and another form it does not own.
struct WindowTree {
    explicit WindowTree(TComponent* owner) {
        form = new TForm(owner);
        form->SetClientSize(200, 200);
        panel = new TPanel(form);
        panel->SetBounds(10, 10, 100, 100);
        panel->SetParent(form);
        inner = new TPanel(form);
        inner->SetBounds(5, 5, 50, 50);
        inner->SetParent(panel);
        sibling = new TPanel(form);
        sibling->SetBounds(120, 10, 50, 50);
        sibling->SetParent(form);
        other = new TForm(owner);
        other->SetClientSize(50, 50);
    }
    TForm* form;
    TPanel* panel;
    TPanel* inner;
    TPanel* sibling;
    TForm* other;
};

TEST_F(WindowsTest, HandlesOnDemandAreCreatedHiddenWithTheirParents) {
    WindowTree tree(app_.get());
    EXPECT_FALSE(tree.form->HandleAllocated());
    EXPECT_FALSE(tree.inner->HandleAllocated());
    HWND inner = tree.inner->Handle();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(tree.panel->HandleAllocated());
    EXPECT_TRUE(tree.form->HandleAllocated());
    EXPECT_EQ(tree.inner->Handle(), inner);  // asked again: the same window
    Settle();
    EXPECT_FALSE(gdk_window_is_visible(inner));
    EXPECT_FALSE(gdk_window_is_visible(tree.form->Handle()));
    EXPECT_FALSE(IsMapped(tree.form->Widget()));
    EXPECT_FALSE(tree.form->Visible());
}

TEST_F(WindowsTest, HandleOfAControlWithoutParentWindowIsAnError) {
    TPanel loose(app_.get());
    loose.SetName("loose");
    EXPECT_THROW(loose.Handle(), Error);
}

TEST_F(WindowsTest, IsChildTruthTable) {
    WindowTree tree(app_.get());
    // A window the form owns but that is a top-level of its own, as a page's pop-up would be.
    GtkWidget* popup = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_transient_for(GTK_WINDOW(popup), GTK_WINDOW(tree.form->Widget()));
    gtk_widget_realize(popup);
    HWND owned = gtk_widget_get_window(popup);

    struct Case {
        const char* what;
        HWND parent;
        HWND child;
        bool expected;
    };
    const Case cases[] = {
        {"self", tree.panel->Handle(), tree.panel->Handle(), false},
        {"child", tree.panel->Handle(), tree.inner->Handle(), true},
        {"grandchild", tree.form->Handle(), tree.inner->Handle(), true},
        {"parent of self", tree.inner->Handle(), tree.panel->Handle(), false},
        {"sibling", tree.panel->Handle(), tree.sibling->Handle(), false},
        {"owned top-level", tree.form->Handle(), owned, false},
        {"another form", tree.form->Handle(), tree.other->Handle(), false},
        {"no window", tree.form->Handle(), nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsChild(c.parent, c.child), c.expected) << c.what;
    gtk_widget_destroy(popup);
}

// Later-created panels lie above earlier ones, whichever window was made first, and also after
// an earlier one is shown again.
TEST_F(WindowsTest, RestackingAfterHideAndShowKeepsCreationOrder) {
    auto* form = new TForm(app_.get());
    form->SetBorderStyle(TBorderStyle::bsNone);
    form->SetClientSize(200, 100);
    const TColor colors[] = {0xFF0000, 0x00FF00, 0x0000FF};
    TPanel* panels[3];
    for (int i = 0; i < 3; ++i) {
        panels[i] = new TPanel(form);
        panels[i]->SetBounds(10 + 20 * i, 10, 100, 80);
        panels[i]->SetColor(colors[i]);
        panels[i]->SetParent(form);
    }
    // The newest panel's window is made first, on demand, before the others exist.
    panels[2]->Handle();
    form->Show();
    ASSERT_TRUE(RunUntil([&] { return IsMapped(form->Widget()); }));
    Settle(100);
    int x;
    int y;
    gdk_window_get_origin(gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form->Widget()))), &x,
                          &y);
    // All three overlap at x 60..109.
    EXPECT_EQ(ScreenPixel(x + 80, y + 50), 0x0000FFu);
    panels[0]->Hide();
    panels[1]->Hide();
    Settle();
    EXPECT_EQ(ScreenPixel(x + 80, y + 50), 0x0000FFu);
    panels[1]->Show();
    panels[0]->Show();
    Settle(100);
    EXPECT_EQ(ScreenPixel(x + 80, y + 50), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(x + 45, y + 50), 0x00FF00u);  // the second over the first
    EXPECT_EQ(ScreenPixel(x + 15, y + 50), 0xFF0000u);
    panels[2]->Hide();
    Settle();
    EXPECT_EQ(ScreenPixel(x + 80, y + 50), 0x00FF00u);
}

TEST_F(WindowsTest, ReleaseCaptureEndsThePressBeforeItsRelease) {
    auto* form = new TForm(app_.get());
    form->SetBorderStyle(TBorderStyle::bsNone);
    form->SetClientSize(200, 100);
    auto* zone = new TImage(form);
    zone->SetBounds(0, 0, 100, 100);
    zone->SetParent(form);
    int ups = 0;
    int clicks = 0;
    zone->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {
        EXPECT_TRUE(ReleaseCapture());
    };
    zone->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    zone->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    ASSERT_TRUE(RunUntil([&] { return IsMapped(form->Widget()); }));
    Settle(100);
    GdkRectangle rect = ScreenRect(form->Widget());
    Click(rect.x + 50, rect.y + 50);
    Settle();
    EXPECT_EQ(clicks, 0);
    // Without the capture, the release goes to whatever lies under the pointer: the zone.
    EXPECT_EQ(ups, 1);
    // The pointer grab is gone too: a press right after is no longer held by the window.
    EXPECT_FALSE(gdk_display_device_is_grabbed(
        gdk_display_get_default(), gdk_seat_get_pointer(gdk_display_get_default_seat(
                                       gdk_display_get_default()))));
}

}  // namespace
}  // namespace tk::test
