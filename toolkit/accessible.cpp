// Accessible objects of graphic controls (ATK): push buttons whose default action is their
// click, labels and status bars whose name is their text, placed at the control's bounds and
// listed by the accessible of the parent's surface after its native children.
#include "accessible.h"

#include <algorithm>
#include <unordered_map>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "error_boundary.h"
#include "focus.h"
#include "form.h"
#include "label.h"
#include "scale.h"
#include "win_control.h"

namespace tk::detail {
namespace {

// The parent instance must stay the first member, because GObject and the casts in this code treat
// one pointer as both types. A client may hold a reference longer than the control lives, so code
// reading the control checks it for null.
struct TkControlAccessible {
    AtkObject parent;
    TControl* control;  // nullptr once the control is gone
};

struct TkControlAccessibleClass {
    AtkObjectClass parentClass;
};

// Adds no data to GTK's container accessible; the type exists to override how children are counted
// and fetched.
struct TkSurfaceAccessible {
    GtkContainerAccessible parent;
};

struct TkSurfaceAccessibleClass {
    GtkContainerAccessibleClass parentClass;
};

// Declared ahead because the type macro below names both functions in the registration code it
// generates.
void ComponentInit(AtkComponentIface* iface);
void ActionInit(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(TkControlAccessible, tk_control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit)
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ActionInit))

G_DEFINE_TYPE(TkSurfaceAccessible, tk_surface_accessible, GTK_TYPE_CONTAINER_ACCESSIBLE)

TControl* ControlOf(gpointer accessible) {
    return reinterpret_cast<TkControlAccessible*>(accessible)->control;
}

// Accessible objects made so far, by control.
std::unordered_map<const TControl*, AtkObject*>& Made() {
    // Each entry owns the reference g_object_new returned, until ForgetAccessible gives it up.
    static std::unordered_map<const TControl*, AtkObject*> made;
    return made;
}

// The graphic children each surface last showed assistive technology, by parent: what a
// change is told against. A surface nobody asked about has no entry.
std::unordered_map<const TControl*, std::vector<TControl*>>& Shown() {
    static std::unordered_map<const TControl*, std::vector<TControl*>> shown;
    return shown;
}

// Looks up without creating, so telling of a change does not make objects for controls no one has
// asked about.
AtkObject* Existing(const TControl* control) {
    auto it = Made().find(control);
    return it == Made().end() ? nullptr : it->second;
}

// The list is a fresh copy whose widgets are borrowed, so the list alone is freed. The count is
// also the index of the surface's first graphic child.
int NativeChildCount(const TWinControl* parent) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(parent->Surface()));
    int count = int(g_list_length(children));
    g_list_free(children);
    return count;
}

// An accessible can outlive its widget, in which case GTK returns null here.
TWinControl* OwnerOfSurface(AtkObject* accessible) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return widget ? ControlOfWidget(widget) : nullptr;
}

// The control accessible.

gint ControlIndexInParent(AtkObject* accessible) {
    TControl* control = ControlOf(accessible);
    if (!control || !control->Parent())
        return -1;
    // Computed from the live list, so a control that is not reachable now has no index. With 2
    // native children, the second graphic child gets 2 + 1 = 3, the index at which SurfaceChild
    // returns it.
    auto children = AccessibleGraphicChildren(control->Parent());
    auto it = std::find(children.begin(), children.end(), control);
    if (it == children.end())
        return -1;
    return NativeChildCount(control->Parent()) + int(it - children.begin());
}

AtkStateSet* ControlStateSet(AtkObject* accessible) {
    // The parent class returns a new reference, which passes on to the caller with the states
    // added here.
    AtkStateSet* states =
        ATK_OBJECT_CLASS(tk_control_accessible_parent_class)->ref_state_set(accessible);
    TControl* control = ControlOf(accessible);
    if (!control) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    if (control->Visible())
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    // Showing uses the same test as AccessibleGraphicChildren, so it agrees with whether the
    // surface lists the control; visible reflects the control's own flag.
    if (control->Reachable())
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    if (IsAccessibleButton(control)) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        TForm* form = FormOf(control);
        if (form && form->ActiveControl() == control)
            atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    return states;
}

void tk_control_accessible_class_init(TkControlAccessibleClass* klass) {
    AtkObjectClass* objectClass = ATK_OBJECT_CLASS(klass);
    objectClass->get_index_in_parent = ControlIndexInParent;
    objectClass->ref_state_set = ControlStateSet;
}

void tk_control_accessible_init(TkControlAccessible* accessible) {
    accessible->control = nullptr;
}

void ControlExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coordType) {
    *x = *y = *width = *height = 0;
    TControl* control = ControlOf(component);
    if (!control || !control->Parent())
        return;
    // Assistive technology measures in pixels.
    *width = ToPixelLength(control->Left(), control->Width());
    *height = ToPixelLength(control->Top(), control->Height());
    *x = ToPixels(control->Left());
    *y = ToPixels(control->Top());
    // Left and Top already count from the parent's surface, so they need no origin.
    if (coordType == ATK_XY_PARENT)
        return;
    // A surface not yet realized has no window to measure from; the caller then gets the position
    // relative to the parent.
    GdkWindow* window = gtk_widget_get_window(control->Parent()->Surface());
    if (!window)
        return;
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // Window coordinates are the difference of two screen origins. With the surface at (500, 300)
    // and its top-level at (480, 260), the origin becomes (20, 40), so a control at pixel (10, 10)
    // reports (30, 50); in screen coordinates it reports (510, 310).
    if (coordType == ATK_XY_WINDOW) {
        int topX = 0, topY = 0;
        gdk_window_get_origin(gdk_window_get_toplevel(window), &topX, &topY);
        originX -= topX;
        originY -= topY;
    }
    *x += originX;
    *y += originY;
}

void ComponentInit(AtkComponentIface* iface) {
    iface->get_extents = ControlExtents;
}

gint ActionCount(AtkAction* action) {
    TControl* control = ControlOf(action);
    return control && IsAccessibleButton(control) ? 1 : 0;
}

const gchar* ActionName(AtkAction* action, gint i) {
    return i == 0 && ActionCount(action) == 1 ? "click" : nullptr;
}

// Tests again what DoAction tested, since the control may have been deleted or become unreachable
// before the loop got here. The reference DoAction took keeps the accessible valid until then,
// even after ForgetAccessible.
gboolean ClickLater(gpointer data) {
    TControl* control = ControlOf(data);
    if (control && control->Reachable())
        control->Click();
    g_object_unref(data);
    return G_SOURCE_REMOVE;
}

// The click runs from the loop, after the caller has its answer: a handler may open a modal
// box, whose loop would otherwise hold the caller's request.
gboolean DoAction(AtkAction* action, gint i) {
    TControl* control = ControlOf(action);
    if (i != 0 || !control || !IsAccessibleButton(control) || !control->Reachable())
        return FALSE;
    g_idle_add(Guarded<&ClickLater, G_SOURCE_REMOVE>, g_object_ref(action));
    // Means the click is queued, not that it has run.
    return TRUE;
}

void ActionInit(AtkActionIface* iface) {
    iface->get_n_actions = ActionCount;
    iface->get_name = ActionName;
    iface->do_action = DoAction;
}

// The surface accessible: the native children (windowed controls) first, as GTK lists them,
// then the graphic controls assistive technology is shown.

gint SurfaceChildCount(AtkObject* accessible) {
    gint native =
        ATK_OBJECT_CLASS(tk_surface_accessible_parent_class)->get_n_children(accessible);
    TWinControl* owner = OwnerOfSurface(accessible);
    if (!owner)
        return native;
    // Indexing creates the entry on the first question, and from then on AccessibleChildrenChanged
    // reports changes for this surface. Each later question refreshes it, so changes are told
    // against the latest answer.
    auto& shown = Shown()[owner];
    shown = AccessibleGraphicChildren(owner);
    return native + gint(shown.size());
}

AtkObject* SurfaceChild(AtkObject* accessible, gint i) {
    gint native =
        ATK_OBJECT_CLASS(tk_surface_accessible_parent_class)->get_n_children(accessible);
    if (i < native)
        return ATK_OBJECT_CLASS(tk_surface_accessible_parent_class)->ref_child(accessible, i);
    TWinControl* owner = OwnerOfSurface(accessible);
    if (!owner)
        return nullptr;
    auto& shown = Shown()[owner];
    shown = AccessibleGraphicChildren(owner);
    // Graphic children follow the native ones: with 2 native children, i = 3 is graphic child 1.
    size_t index = size_t(i - native);
    if (index >= shown.size())
        return nullptr;
    // ref_child hands its caller a reference, while AccessibleOf returns a pointer that the map
    // owns, hence the extra one.
    return ATK_OBJECT(g_object_ref(AccessibleOf(shown[index])));
}

void tk_surface_accessible_class_init(TkSurfaceAccessibleClass* klass) {
    AtkObjectClass* objectClass = ATK_OBJECT_CLASS(klass);
    objectClass->get_n_children = SurfaceChildCount;
    objectClass->ref_child = SurfaceChild;
}

void tk_surface_accessible_init(TkSurfaceAccessible*) {}

bool Contains(const std::vector<TControl*>& controls, const TControl* control) {
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

}  // namespace

// Windowed controls are left out because GTK already lists their widgets among the native
// children; accepting them would list them twice.
bool IsAccessible(const TControl* control) {
    if (control->IsWindowed())
        return false;
    return dynamic_cast<const TLabel*>(control) || !control->AccessibleName().empty() ||
           !control->Hint().empty();
}

bool IsAccessibleButton(const TControl* control) {
    return IsAccessible(control) && !dynamic_cast<const TLabel*>(control);
}

// A label's caption comes before its hint, so a label with both is named by its text and
// AccessibleOf makes the hint its description.
std::string AccessibleNameOf(const TControl* control) {
    if (!control->AccessibleName().empty())
        return control->AccessibleName();
    if (auto* label = dynamic_cast<const TLabel*>(control))
        return label->Caption();
    return control->Hint();
}

// Hidden or otherwise unreachable controls are skipped, so the positions of later ones shift when
// one comes or goes.
std::vector<TControl*> AccessibleGraphicChildren(const TWinControl* parent) {
    std::vector<TControl*> children;
    for (TControl* control : parent->Controls())
        if (IsAccessible(control) && control->Reachable())
            children.push_back(control);
    return children;
}

// The result is borrowed: a caller that keeps it or hands it on must take its own reference. An
// image with hint "A" and no accessible name becomes a push button named "A" without a
// description, since the hint would only repeat the name.
AtkObject* AccessibleOf(TControl* control) {
    if (AtkObject* existing = Existing(control))
        return existing;
    auto* accessible = ATK_OBJECT(g_object_new(tk_control_accessible_get_type(), nullptr));
    reinterpret_cast<TkControlAccessible*>(accessible)->control = control;
    bool label = dynamic_cast<const TLabel*>(control) != nullptr;
    AtkRole role = ATK_ROLE_PUSH_BUTTON;
    if (label)
        role = control->AccessibleRole() == TAccessibleRole::arStatusBar ? ATK_ROLE_STATUSBAR
                                                                          : ATK_ROLE_LABEL;
    atk_object_set_role(accessible, role);
    atk_object_set_name(accessible, AccessibleNameOf(control).c_str());
    // A hint that does not name the control still says what it does.
    if (!control->Hint().empty() && control->Hint() != AccessibleNameOf(control))
        atk_object_set_description(accessible, control->Hint().c_str());
    if (control->Parent())
        atk_object_set_parent(accessible, gtk_widget_get_accessible(control->Parent()->Surface()));
    Made()[control] = accessible;
    return accessible;
}

unsigned long SurfaceAccessibleType() {
    return tk_surface_accessible_get_type();
}

// A control without an object needs nothing here, as AccessibleOf reads the name when it makes
// one.
void AccessibleNameChanged(TControl* control) {
    if (AtkObject* accessible = Existing(control))
        atk_object_set_name(accessible, AccessibleNameOf(control).c_str());
}

void AccessibleChildrenChanged(TWinControl* parent) {
    // Uses find, since indexing would create an entry and mark the surface as asked about.
    auto it = Shown().find(parent);
    if (it == Shown().end())
        return;
    std::vector<TControl*> before = it->second;
    std::vector<TControl*> now = AccessibleGraphicChildren(parent);
    // Stored before any signal goes out. A listener may ask for the children while it is being
    // told, which rewrites this entry, so the loops below work on their own copies.
    it->second = now;
    AtkObject* surface = gtk_widget_get_accessible(parent->Surface());
    int native = NativeChildCount(parent);
    // Removals go from the back, so that each reported index still holds in the listener's list.
    // With 2 native children, going from A, B, C to B reports C at 4, then A at 2.
    for (size_t i = before.size(); i-- > 0;) {
        if (Contains(now, before[i]))
            continue;
        // The old pointers are compared and looked up but not dereferenced, so this step does not
        // need the control to exist still.
        if (AtkObject* accessible = Existing(before[i])) {
            atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, FALSE);
            g_signal_emit_by_name(surface, "children-changed::remove", native + int(i),
                                  accessible);
        }
    }
    // Additions go from the front with their final positions: with 2 native children, going from B
    // to A, B, C reports A at 2, then C at 4.
    for (size_t i = 0; i < now.size(); ++i) {
        if (Contains(before, now[i]))
            continue;
        AtkObject* accessible = AccessibleOf(now[i]);
        g_signal_emit_by_name(surface, "children-changed::add", native + int(i), accessible);
        atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, TRUE);
    }
}

void AccessibleFocusChanged(TControl* control, bool focused) {
    if (AtkObject* accessible = Existing(control))
        atk_object_notify_state_change(accessible, ATK_STATE_FOCUSED, focused);
}

void ForgetAccessible(TControl* control) {
    // Drops the control's entry as a parent, so a later control at the same address does not
    // inherit its list.
    Shown().erase(control);
    auto it = Made().find(control);
    if (it == Made().end())
        return;
    AtkObject* accessible = it->second;
    // The entry and the back pointer go before the notification, so a listener that asks for the
    // states during it already gets defunct. The map's reference is released last, because the
    // notification still needs the object.
    Made().erase(it);
    reinterpret_cast<TkControlAccessible*>(accessible)->control = nullptr;
    atk_object_notify_state_change(accessible, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(accessible);
}

}  // namespace tk::detail
