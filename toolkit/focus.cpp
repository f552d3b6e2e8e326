// The focus order, the focus ring and reachability changes.
#include "focus.h"

#include <algorithm>
#include <climits>

#include <gtk/gtk.h>

#include "accessible.h"
#include "form.h"
#include "text.h"
#include "win_control.h"

namespace tk::detail {
namespace {

// Works out which controls the keyboard reaches on a form, maps between native widgets and
// controls, and draws the ring at the focused one. A widget belongs to a control when it carries
// kControlKey data: the search upwards stops at the nearest such widget, the search downwards
// passes over them. The form holds the focused control and whether the ring is shown; painting
// reads both afresh each time, so a change shows only once the ring's area has been invalidated.
constexpr const char* kControlKey = "tk-control";
constexpr TColor kRingColor = 0xFF8C00;  // orange: seen on the blue, grey and white of a skin
constexpr int kRingWidth = 2;

bool IsZone(const TControl* control) {
    return IsAccessibleButton(control) && bool(control->OnClick);
}

void Collect(const TWinControl& parent, std::vector<TControl*>& order) {
    std::vector<TControl*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(), [](TControl* a, TControl* b) {
        // False sorts before true, so graphic controls precede windowed ones. A negative tab order
        // counts as INT_MAX: orders -1, 2, 0 within one kind are visited as 0, 2, -1. Equal keys
        // keep their order in Controls(), which is why the sort has to be stable.
        auto key = [](TControl* c) {
            return std::pair{c->IsWindowed(), c->TabOrder() < 0 ? INT_MAX : c->TabOrder()};
        };
        return key(a) < key(b);
    });
    for (TControl* child : children) {
        if (!child->Reachable())
            continue;
        if (!child->IsWindowed()) {
            if (IsZone(child))
                order.push_back(child);
            continue;
        }
        auto* windowed = static_cast<TWinControl*>(child);
        // A control with a native focus widget is a single stop; the controls inside it are not
        // collected.
        if (FocusWidgetOf(*windowed))
            order.push_back(windowed);
        else
            Collect(*windowed, order);
    }
}

TRect RingRect(const TControl* control) {
    TRect r = control->BoundsRect();
    if (!control->IsWindowed())
        return r;
    // Grows by the ring's width on each side: 100 x 50 at (10, 20) becomes 104 x 54 at (8, 18).
    return TRect{r.left - kRingWidth, r.top - kRingWidth, r.width + 2 * kRingWidth,
                 r.height + 2 * kRingWidth};
}

}  // namespace

std::vector<TControl*> FocusOrder(const TWinControl& root) {
    std::vector<TControl*> order;
    if (root.Reachable())
        Collect(root, order);
    return order;
}

GtkWidget* FocusWidgetOf(const TWinControl& control) {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(control.Surface()));
    for (GList* item = children; item && !found; item = item->next) {
        auto* widget = GTK_WIDGET(item->data);
        // A child widget carrying the key stands for a control of its own, which gets its own
        // place in the order.
        if (!g_object_get_data(G_OBJECT(widget), kControlKey) &&
            gtk_widget_get_visible(widget) && gtk_widget_get_can_focus(widget))
            found = widget;
    }
    g_list_free(children);
    return found;
}

bool MoveFocusWithin(const TWinControl& control, bool forward) {
    GtkWidget* host = FocusWidgetOf(control);
    GtkWidget* toplevel = gtk_widget_get_toplevel(control.Widget());
    GtkWidget* focus = GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel))
                                               : nullptr;
    if (!host || !focus || focus == host || !gtk_widget_is_ancestor(focus, host))
        return false;
    GtkDirectionType direction = forward ? GTK_DIR_TAB_FORWARD : GTK_DIR_TAB_BACKWARD;
    if (gtk_widget_child_focus(host, direction))
        return true;
    // Past the last stop: GTK starts from the first once no container on the way remembers
    // where the focus was. A child with a single stop keeps it.
    for (GtkWidget* widget = gtk_widget_get_parent(focus); widget;
         widget = gtk_widget_get_parent(widget)) {
        gtk_container_set_focus_child(GTK_CONTAINER(widget), nullptr);
        if (widget == host)
            break;
    }
    gtk_widget_child_focus(host, direction);
    return true;
}

TWinControl* ControlOfWidget(GtkWidget* widget) {
    for (; widget; widget = gtk_widget_get_parent(widget)) {
        if (auto* control = static_cast<TWinControl*>(g_object_get_data(G_OBJECT(widget), kControlKey)))
            return control;
    }
    return nullptr;
}

TForm* FormOf(const TControl* control) {
    while (control && control->Parent())
        control = control->Parent();
    return control ? dynamic_cast<TForm*>(const_cast<TControl*>(control)) : nullptr;
}

void PaintFocusRing(TWinControl& surface, cairo_t* cr) {
    TForm* form = FormOf(&surface);
    TControl* focused = form ? form->ActiveControl() : nullptr;
    // The parent's surface draws the ring, because around a windowed control it lies outside that
    // control's bounds.
    if (!focused || !form->FocusRingShown() || focused->Parent() != &surface ||
        !focused->Reachable())
        return;
    TRect r = RingRect(focused);
    cairo_save(cr);
    SetSourceColor(cr, kRingColor);
    cairo_set_line_width(cr, kRingWidth);
    // The line lies inside the ring's rectangle.
    cairo_rectangle(cr, r.left + kRingWidth / 2.0, r.top + kRingWidth / 2.0, r.width - kRingWidth,
                    r.height - kRingWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void InvalidateFocusRing(TControl* control) {
    if (control && control->Parent())
        control->Parent()->InvalidateRect(RingRect(control));
}

// Needs the control still attached to its parents, since the form is found by walking up them. The
// pointer is cleared directly, without the repaint and accessibility notices of SetActiveControl.
void ForgetFocus(TControl* control) {
    TForm* form = FormOf(control);
    if (form && form->activeControl_ == control)
        form->activeControl_ = nullptr;
}

void ReachChanged(TControl* control) {
    TWinControl* parent = control->Parent();
    if (!parent)
        return;
    AccessibleChildrenChanged(parent);
    if (!control->IsWindowed())
        return;
    // What lies inside a windowed control is reached with it.
    std::vector<TWinControl*> pending{static_cast<TWinControl*>(control)};
    // Walks the windowed descendants with an explicit stack; graphic children are covered by the
    // notice for their parent.
    while (!pending.empty()) {
        TWinControl* next = pending.back();
        pending.pop_back();
        AccessibleChildrenChanged(next);
        for (TControl* child : next->Controls())
            if (child->IsWindowed())
                pending.push_back(static_cast<TWinControl*>(child));
    }
    if (TForm* form = FormOf(control); form && form->ActiveControl() == control)
        InvalidateFocusRing(control);
}

}  // namespace tk::detail
