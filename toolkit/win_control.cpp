// TWinControl: the native child window of a control, its painting and its mouse routing.
#include "win_control.h"

#include <algorithm>
#include <cmath>

#include <gtk/gtk.h>

#include "accessible.h"
#include "error_boundary.h"
#include "focus.h"
#include "hint_window.h"
#include "message_loop.h"
#include "message_translation.h"
#include "mouse_capture.h"
#include "scale.h"
#include "surface.h"
#include "text.h"

namespace tk {

namespace {

// Turns the GTK signals of a control's native surface into calls on toolkit controls, and keeps
// the native widgets in step with the control tree. A mouse signal passes a guarded handler, which
// converts pixels to units, picks a graphic child or the control itself and calls it with a point
// in its own coordinates. Press, release and move share one mouse capture, so a drag stays with
// the control it began on. The order of the child list decides painting, hit testing and window
// stacking alike. The destructor unlinks children, parent and signal handlers before it destroys
// the widget.
bool ToMouseButton(guint button, TMouseButton& mouseButton) {
    switch (button) {
    case GDK_BUTTON_PRIMARY:
        mouseButton = TMouseButton::mbLeft;
        return true;
    case GDK_BUTTON_MIDDLE:
        mouseButton = TMouseButton::mbMiddle;
        return true;
    case GDK_BUTTON_SECONDARY:
        mouseButton = TMouseButton::mbRight;
        return true;
    default:
        return false;
    }
}

// Reads the message being dispatched rather than the GDK event, because ButtonPress drops GDK's
// own double-press events. Without such a message the press counts as a single one.
bool IsDoubleClickMessage() {
    const TMsg* msg = detail::DispatchingMessage();
    return msg && (msg->message == WM_LBUTTONDBLCLK || msg->message == WM_RBUTTONDBLCLK ||
                   msg->message == WM_MBUTTONDBLCLK);
}

}  // namespace

// The signal handlers of a control's surface: painting and the mouse.
struct SurfaceEvents {
    // The control at a point of the surface: a graphic child or the control itself.
    static TControl* ControlAt(TWinControl* self, int x, int y) {
        TControl* graphic = self->GraphicControlAt(x, y);
        return graphic ? graphic : self;
    }

    // An event's place on the surface, in units.
    static TPoint Place(double x, double y) {
        return TPoint{UnitAt(x), UnitAt(y)};
    }

    // The result is relative to the target's corner and is not clamped. For a child with Left 40,
    // surface x 55 gives 15, and x 30 gives -10, which happens when a captured drag leaves the
    // child.
    static TPoint LocalPoint(TWinControl* self, TControl* target, double pixelX, double pixelY) {
        const TPoint p = Place(pixelX, pixelY);
        const int x = p.x, y = p.y;
        if (target == self)
            return TPoint{int(x), int(y)};
        return TPoint{int(x) - target->Left(), int(y) - target->Top()};
    }

    // The cursor follows the control under the pointer even during a drag, but hints are left
    // alone while any control holds the capture. The root coordinates go to the hints unconverted,
    // unlike x and y.
    static void Hover(TWinControl* self, double x, double y, double rootX, double rootY) {
        const TPoint p = Place(x, y);
        TControl* hit = ControlAt(self, p.x, p.y);
        self->ShowCursor(hit->Cursor());
        if (!detail::Capture().control)
            detail::Hints().Hover(hit, int(rootX), int(rootY));
    }

    static gboolean Draw(GtkWidget*, cairo_t* cr, TWinControl* self) {
        // Everything below paints in units.
        if (UnitScale() != 1.0)
            cairo_scale(cr, UnitScale(), UnitScale());
        self->PaintBackground(cr);
        // Creation order puts newer children over older ones, which is why GraphicControlAt
        // searches from the end. Windowed children are skipped because each has a surface and a
        // draw signal of its own.
        for (TControl* control : self->controls_) {
            if (control->IsWindowed() || !control->Visible())
                continue;
            // The translation and the clip below belong to one child. They are undone before the
            // failure check, so the focus ring is drawn in the surface's own coordinates even
            // after a break.
            cairo_save(cr);
            cairo_translate(cr, control->Left(), control->Top());
            // The clip may reach below the child's bounds by its overhang. That strip is painted
            // but takes no mouse, since GraphicControlAt tests the bounds alone.
            cairo_rectangle(cr, 0, 0, control->Width(),
                            control->Height() + control->PaintOverhang());
            cairo_clip(cr);
            bool painted = Guard(false, [&] {
                control->Paint(cr);
                return true;
            });
            cairo_restore(cr);
            if (!painted)
                break;  // the report ran a loop of its own, which may have changed the children
        }
        detail::PaintFocusRing(*self, cr);
        return FALSE;  // the container goes on with its windowed children
    }

    // Starts a capture, then calls DblClick (left button only) and MouseDown on the target. All
    // events end here, including those of buttons the toolkit does not know.
    static gboolean ButtonPress(GtkWidget*, GdkEventButton* event, TWinControl* self) {
        TMouseButton button;
        // The double- and triple-press events GDK adds are answered by the press before them.
        if (event->type != GDK_BUTTON_PRESS || !ToMouseButton(event->button, button))
            return TRUE;
        detail::Hints().Cancel();
        bool doubleClick = IsDoubleClickMessage();
        const TPoint place = Place(event->x, event->y);
        TControl* target = ControlAt(self, place.x, place.y);
        // The capture is set before any handler runs, so a handler that calls ReleaseCapture
        // really ends it. The last field marks a press that may become a click: the second press
        // of a double click does not, so its release gives no further Click after DblClick.
        detail::Capture() = detail::MouseCapture{
            target, self, event->button, button == TMouseButton::mbLeft && !doubleClick};
        // GDK reports the state as it was just before the event, so the pressed button is missing
        // from it and is added here.
        TShiftState shift = detail::ShiftState(event->state | detail::ButtonMask(event->button));
        if (doubleClick)
            shift |= ssDouble;
        TPoint local = LocalPoint(self, target, event->x, event->y);
        // DblClick may destroy the target. The watch tells whether it still exists before
        // MouseDown is called on it.
        detail::ControlWatch watch(target);
        if (doubleClick && button == TMouseButton::mbLeft)
            target->DblClick();
        if (watch.Alive())
            target->MouseDown(button, shift, local.x, local.y);
        return TRUE;
    }

    // Sends MouseUp to the captured control, wherever the pointer is, or to the control under the
    // pointer when this surface holds no capture. Click follows only if the captured button is the
    // one released and the pointer is still inside the target.
    static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, TWinControl* self) {
        TMouseButton button;
        if (!ToMouseButton(event->button, button))
            return TRUE;
        detail::MouseCapture& capture = detail::Capture();
        TControl* target;
        bool click = false;
        if (capture.control && capture.surface == self) {
            // Target and click are copied out first, because `capture` refers to the shared
            // capture that is cleared just below, before the handlers run. Releasing another
            // button than the captured one leaves the capture in place.
            target = capture.control;
            click = capture.clicked && capture.button == event->button;
            if (capture.button == event->button)
                capture = detail::MouseCapture{};
        } else {
            const TPoint place = Place(event->x, event->y);
            target = ControlAt(self, place.x, place.y);
        }
        // GDK's state still holds the button being released, so it is taken out for the handler.
        TShiftState shift = detail::ShiftState(event->state & ~detail::ButtonMask(event->button));
        TPoint local = LocalPoint(self, target, event->x, event->y);
        detail::ControlWatch watch(target);
        target->MouseUp(button, shift, local.x, local.y);
        // MouseUp may have destroyed the target, so the watch is asked before its size is read.
        // The right and bottom edges are outside: with a width of 80, x 79 clicks and x 80 does
        // not.
        if (click && watch.Alive() && local.x >= 0 && local.y >= 0 &&
            local.x < target->Width() && local.y < target->Height())
            target->Click();
        return TRUE;
    }

    static gboolean Motion(GtkWidget*, GdkEventMotion* event, TWinControl* self) {
        Hover(self, event->x, event->y, event->x_root, event->y_root);
        // A captured control gets the moves even outside its bounds. A capture that belongs to
        // another surface is ignored here.
        detail::MouseCapture& capture = detail::Capture();
        const TPoint place = Place(event->x, event->y);
        TControl* target = capture.control && capture.surface == self
                               ? capture.control
                               : ControlAt(self, place.x, place.y);
        TPoint local = LocalPoint(self, target, event->x, event->y);
        target->MouseMove(detail::ShiftState(event->state), local.x, local.y);
        return TRUE;
    }

    static gboolean Enter(GtkWidget*, GdkEventCrossing* event, TWinControl* self) {
        // Crossings caused by a grab starting or ending have another mode. The pointer has not
        // moved then, so the hover stays as it is.
        if (event->mode == GDK_CROSSING_NORMAL)
            Hover(self, event->x, event->y, event->x_root, event->y_root);
        return FALSE;
    }

    // Leaving a form's client area for anything but a child window: no zone is hovered.
    // Crossings between a child window and its parent are answered by the parent's enter.
    static gboolean Leave(GtkWidget*, GdkEventCrossing* event, TWinControl* self) {
        if (event->mode == GDK_CROSSING_NORMAL && event->detail != GDK_NOTIFY_INFERIOR &&
            self->client_ != self->widget_)
            detail::Hints().Hover(nullptr, int(event->x_root), int(event->y_root));
        return FALSE;
    }

    // A form's client area follows its window (maximised, or a sizable frame).
    static void SizeAllocate(GtkWidget*, GdkRectangle* allocation, TWinControl* self) {
        // Only a control with a separate client widget takes its size from GTK. For the others the
        // size goes the opposite way, from the bounds to the widget in PlaceNative.
        if (self->client_ != self->widget_)
            self->ClientAllocated(allocation->width, allocation->height);
    }

    // Showing a window raises it: put the parent's windowed children back in creation order.
    static void Mapped(GtkWidget*, TWinControl* self) {
        if (self->Parent())
            self->Parent()->RestackWindows();
    }
};

TWinControl::TWinControl(TComponent* owner) : TWinControl(owner, detail::NewSurface(), nullptr) {}

TWinControl::TWinControl(TComponent* owner, GtkWidget* widget, GtkWidget* client)
    : TControl(owner), widget_(widget), client_(client ? client : widget) {
    // The control holds a reference of its own, so the widget outlives its removal from a parent's
    // container in RemoveControl. The destructor gives it back.
    g_object_ref_sink(widget_);
    // How the focus and assistive technology find the control of a native widget.
    g_object_set_data(G_OBJECT(widget_), "tk-control", this);
    g_object_set_data(G_OBJECT(client_), "tk-control", this);
    if (client_ != widget_) {
        gtk_container_add(GTK_CONTAINER(widget_), client_);
        gtk_widget_show(client_);
    } else {
        gtk_widget_show(widget_);
    }
    ConnectSurface();
}

void TWinControl::ConnectSurface() {
    // A failed mouse handler still ends the event here: TRUE keeps it from the parent's surface.
    using E = SurfaceEvents;
    g_signal_connect(client_, "draw", G_CALLBACK(Guarded<&E::Draw>), this);
    g_signal_connect(client_, "button-press-event", G_CALLBACK((Guarded<&E::ButtonPress, TRUE>)),
                     this);
    g_signal_connect(client_, "button-release-event",
                     G_CALLBACK((Guarded<&E::ButtonRelease, TRUE>)), this);
    g_signal_connect(client_, "motion-notify-event", G_CALLBACK((Guarded<&E::Motion, TRUE>)),
                     this);
    g_signal_connect(client_, "enter-notify-event", G_CALLBACK(Guarded<&E::Enter>), this);
    g_signal_connect(client_, "leave-notify-event", G_CALLBACK(Guarded<&E::Leave>), this);
    g_signal_connect(client_, "size-allocate", G_CALLBACK(Guarded<&E::SizeAllocate>), this);
    // Connected after the default handlers, so that the native window exists and is already mapped
    // or realized when the siblings are restacked. A window realized late would otherwise lie
    // above newer siblings.
    g_signal_connect_after(widget_, "map", G_CALLBACK(Guarded<&E::Mapped>), this);
    g_signal_connect_after(widget_, "realize", G_CALLBACK(Guarded<&E::Mapped>), this);
}

TWinControl::~TWinControl() {
    detail::ForgetControl(this);
    // Children are detached, not deleted. Clearing their parent keeps a child that is destroyed
    // later from calling RemoveControl on this dead object. RemoveControl is not used here because
    // it erases from the list being walked.
    for (TControl* control : controls_) {
        control->parent_ = nullptr;
        if (control->IsWindowed())
            gtk_container_remove(GTK_CONTAINER(client_),
                                 static_cast<TWinControl*>(control)->widget_);
    }
    controls_.clear();
    if (Parent())
        Parent()->RemoveControl(this);
    g_object_set_data(G_OBJECT(widget_), "tk-control", nullptr);
    g_object_set_data(G_OBJECT(client_), "tk-control", nullptr);
    // Disconnect handlers to avoid callbacks during destruction.
    g_signal_handlers_disconnect_by_data(widget_, this);
    if (client_ != widget_)
        g_signal_handlers_disconnect_by_data(client_, this);
    // Destroying the widget takes it out of GTK's hierarchy and, for a form, takes the client
    // widget with it. The control's own reference keeps the memory valid until the unref.
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
}

// Creates the native window on first use. A widget whose topmost ancestor is not a top-level
// window cannot be realized, so that case throws an Error; otherwise GTK realizes the ancestors
// first.
HWND TWinControl::Handle() {
    if (!gtk_widget_get_realized(widget_)) {
        if (!gtk_widget_is_toplevel(gtk_widget_get_toplevel(widget_)))
            throw Error("The control '" + Name() + "' has no parent window");
        gtk_widget_realize(widget_);
    }
    return gtk_widget_get_window(widget_);
}

bool TWinControl::HandleAllocated() const {
    return gtk_widget_get_realized(widget_);
}

TRect TWinControl::ClientRect() const {
    return TRect{0, 0, Width(), Height()};
}

void TWinControl::SetColor(TColor color) {
    color_ = color;
    gtk_widget_queue_draw(widget_);
}

// Walks backwards so that the child painted last, on top, wins where several overlap.
TControl* TWinControl::GraphicControlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* control = *it;
        if (!control->IsWindowed() && control->Visible() && control->BoundsRect().Contains(x, y))
            return control;
    }
    return nullptr;
}

void TWinControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
}

// Tests only the child's centre, with integer halves: Left 10 and Width 25 give x 22. A sibling
// that covers other parts of the child does not count.
bool TWinControl::CoversChild(const TControl* child) const {
    int x = child->Left() + child->Width() / 2;
    int y = child->Top() + child->Height() / 2;
    // Windowed children lie above every graphic one, and above the windowed ones before them.
    bool above = !child->IsWindowed();
    // For a windowed child, `above` turns true only on reaching the child itself, so just later
    // windowed siblings count. For a graphic child it is true from the start.
    for (TControl* control : controls_) {
        if (control == child) {
            above = true;
            continue;
        }
        if (above && control->IsWindowed() && control->Visible() &&
            control->BoundsRect().Contains(x, y))
            return true;
    }
    return false;
}

void TWinControl::PaintBackground(cairo_t* cr) {
    detail::SetSourceColor(cr, color_);
    cairo_paint(cr);
}

void TWinControl::BoundsChanged() {}

// The order matters: the parent must be set before PlaceNative, which moves the widget only when
// there is one, and the widget must already be in the fixed container for that move. Alignment
// comes last, when the child is in the list.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    control->parent_ = this;
    if (control->IsWindowed()) {
        auto* child = static_cast<TWinControl*>(control);
        gtk_fixed_put(GTK_FIXED(client_), child->widget_, ToPixels(child->Left()),
                      ToPixels(child->Top()));
        child->PlaceNative();
        RestackWindows();
    } else {
        control->Invalidate();
    }
    AlignControls();
    detail::ReachChanged(control);
}

// Does nothing for a control that is not in the list. Removing the widget drops only the
// container's reference, so the control can be inserted again elsewhere. A visible graphic child
// leaves its painted area to be redrawn.
void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    control->parent_ = nullptr;
    if (control->IsWindowed())
        gtk_container_remove(GTK_CONTAINER(client_), static_cast<TWinControl*>(control)->widget_);
    else if (control->Visible())
        InvalidateRect(control->PaintedRect());
    detail::AccessibleChildrenChanged(this);
}

void TWinControl::AlignControls() {
    TRect client = ClientRect();
    for (TControl* control : controls_) {
        if (control->Align() == TAlign::alClient)
            control->ApplyBounds(client);
    }
}

// Raising each window in creation order leaves the newest on top. Children not yet realized have
// no window to raise; they are restacked from Mapped once they get one.
void TWinControl::RestackWindows() {
    for (TControl* control : controls_) {
        if (!control->IsWindowed())
            continue;
        GtkWidget* child = static_cast<TWinControl*>(control)->widget_;
        if (gtk_widget_get_realized(child))
            gdk_window_raise(gtk_widget_get_window(child));
    }
}

// With a separate client widget only that widget's size is requested, and no position is set.
// Otherwise the size is requested and the widget is moved within the parent's client. The pixel
// length is worked out from the position as well as the length.
void TWinControl::PlaceNative() {
    if (client_ != widget_) {
        gtk_widget_set_size_request(client_, ToPixels(Width()), ToPixels(Height()));
        return;
    }
    gtk_widget_set_size_request(widget_, ToPixelLength(Left(), Width()),
                                ToPixelLength(Top(), Height()));
    if (Parent())
        gtk_fixed_move(GTK_FIXED(Parent()->client_), widget_, ToPixels(Left()), ToPixels(Top()));
}

void TWinControl::ClientAllocated(int pixelWidth, int pixelHeight) {
    // The pixels of the size in units give that size back, whatever the rounding.
    const int width = pixelWidth == ToPixels(Width()) ? Width()
                                                      : int(std::lround(ToUnits(pixelWidth)));
    const int height = pixelHeight == ToPixels(Height()) ? Height()
                                                         : int(std::lround(ToUnits(pixelHeight)));
    // Stops when nothing changed, so an allocation that merely confirms the current size does not
    // align the children again.
    if (width == Width() && height == Height())
        return;
    // The bounds are written directly, since the size came from GTK and need not be requested from
    // it again. Children are aligned before BoundsChanged, so an override finds them in place.
    bounds_.width = width;
    bounds_.height = height;
    AlignControls();
    BoundsChanged();
}

void TWinControl::ShowNativeWindow() {
    gtk_widget_set_visible(widget_, Visible());
    if (Parent())
        Parent()->RestackWindows();
}

void TWinControl::InvalidateRect(TRect rect) {
    // Every pixel the units touch.
    const double s = UnitScale();
    // Start edges round down and end edges round up. At scale 1.25, left 3 and width 5 run from
    // 3.75 to 10, so pixels 3 to 10 are queued, a width of 7.
    const int left = int(std::floor(rect.left * s)), top = int(std::floor(rect.top * s));
    const int right = int(std::ceil((rect.left + rect.width) * s));
    const int bottom = int(std::ceil((rect.top + rect.height) * s));
    gtk_widget_queue_draw_area(client_, left, top, right - left, bottom - top);
}

void TWinControl::ShowCursor(TCursor cursor) {
    // An unrealized surface has no window to set a cursor on. Returning before the cursor is
    // recorded lets the next call try again.
    if (int(cursor) == shownCursor_ || !gtk_widget_get_realized(client_))
        return;
    shownCursor_ = int(cursor);
    static GdkCursor* arrow = nullptr;
    static GdkCursor* hand = nullptr;
    GdkDisplay* display = gtk_widget_get_display(client_);
    // Both cursors are made on first use, shared by all controls and kept for the life of the
    // program.
    if (!arrow) {
        arrow = gdk_cursor_new_from_name(display, "default");
        hand = gdk_cursor_new_from_name(display, "pointer");
    }
    gdk_window_set_cursor(gtk_widget_get_window(client_),
                          cursor == TCursor::crHandPoint ? hand : arrow);
}

}  // namespace tk
