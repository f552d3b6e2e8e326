// TForm: a top-level GtkWindow around the client surface, its showing, placing and states.
#include "form.h"

#include <algorithm>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "accessible.h"
#include "application.h"
#include "error_boundary.h"
#include "focus.h"
#include "message_loop.h"
#include "message_translation.h"
#include "mouse_capture.h"
#include "scale.h"
#include "surface.h"
#include "text.h"

namespace tk {

namespace {

GdkRectangle PrimaryMonitorArea(GtkWidget* widget, bool workArea) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor) {
        if (workArea)
            gdk_monitor_get_workarea(monitor, &area);
        else
            gdk_monitor_get_geometry(monitor, &area);
    }
    return area;
}

// Whether someone takes a maximise request: on X11 a window manager that supports the
// maximised states; a Wayland compositor always does.
bool WindowManagerMaximizes(GtkWidget* widget) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (!GDK_IS_X11_DISPLAY(display))
        return true;
    return gdk_x11_screen_supports_net_wm_hint(
        gtk_widget_get_screen(widget),
        gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}

}  // namespace

// Signal handlers of a form's top-level window.
struct FormEvents {
    // The band around the client area, in the form's colour.
    static gboolean Draw(GtkWidget*, cairo_t* cr, TForm* self) {
        detail::SetSourceColor(cr, self->Color());
        cairo_paint(cr);
        return FALSE;
    }

    static gboolean Delete(GtkWidget*, GdkEvent*, TForm* self) {
        self->Close();
        return TRUE;
    }

    // A form started as an icon becomes visible at its first restore.
    static gboolean WindowState(GtkWidget*, GdkEventWindowState* event, TForm* self) {
        bool restored = (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) &&
                        !(event->new_window_state & GDK_WINDOW_STATE_ICONIFIED);
        if (restored && self->iconOnly_) {
            self->iconOnly_ = false;
            self->windowState_ = TWindowState::wsNormal;
            self->BecomeVisible();
        }
        return FALSE;
    }

    // Before the focused native widget sees it: the toolkit's keys and the control's own.
    static gboolean Key(GtkWidget*, GdkEventKey* event, TForm* self) {
        return self->KeyPressed(detail::VirtualKeyCode(event->keyval),
                                detail::ShiftState(event->state));
    }

    // GTK moving the focus by itself: inside a sheet over a page (the focus in a child of the
    // page's widget) it goes round the sheet's own stops; a page passing it on past its last
    // link goes along the form's order; GTK's own choice (the first page, when the window is
    // shown) is not made, so no page has the keys before the user clicks or tabs into it.
    static gboolean Traverse(GtkWidget*, GtkDirectionType direction, TForm* self) {
        bool tab = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
        if (!tab || !self->activeControl_ || !self->activeControl_->IsWindowed())
            return TRUE;
        bool forward = direction == GTK_DIR_TAB_FORWARD;
        if (!detail::MoveFocusWithin(*static_cast<TWinControl*>(self->activeControl_), forward))
            self->SelectNext(forward);
        return TRUE;
    }

    // A native widget took the focus (a click into a page): its control has the keys now.
    static void SetFocus(GtkWindow*, GtkWidget* widget, TForm* self) {
        TWinControl* owner = widget ? detail::ControlOfWidget(widget) : nullptr;
        if (owner && owner != self)
            self->SetActiveControl(owner);
        else if (self->activeControl_ && self->activeControl_->IsWindowed())
            self->SetActiveControl(nullptr);
    }

    static void Realize(GtkWidget*, TForm* self) {
        if (Application && Application->MainForm() == self)
            self->LimitWindowFunctions();
    }
};

TForm::TForm(TComponent* owner)
    : TWinControl(owner, gtk_window_new(GTK_WINDOW_TOPLEVEL), detail::NewSurface()) {
    visible_ = false;
    GtkWidget* window = Widget();
    gtk_widget_set_app_paintable(window, TRUE);
    // Forms other than the main form have no taskbar entry of their own.
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    // A failed close keeps the window: TRUE, as when it is not the form's to close.
    using E = FormEvents;
    g_signal_connect(window, "draw", G_CALLBACK(Guarded<&E::Draw>), this);
    g_signal_connect(window, "delete-event", G_CALLBACK((Guarded<&E::Delete, TRUE>)), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(Guarded<&E::WindowState>), this);
    // A failed key handler still ends the key here: TRUE keeps it from the page.
    g_signal_connect(window, "key-press-event", G_CALLBACK((Guarded<&E::Key, TRUE>)), this);
    g_signal_connect(window, "set-focus", G_CALLBACK(Guarded<&E::SetFocus>), this);
    g_signal_connect(window, "focus", G_CALLBACK((Guarded<&E::Traverse, TRUE>)), this);
    g_signal_connect_after(window, "realize", G_CALLBACK(Guarded<&E::Realize>), this);
    SetBorderStyle(borderStyle_);
    detail::RegisterForm(this);
}

TForm::~TForm() {
    if (minimizeAfterPaint_)
        g_signal_handler_disconnect(gdk_window_get_frame_clock(gtk_widget_get_window(Widget())),
                                    minimizeAfterPaint_);
    DestroyComponents();
    detail::UnregisterForm(this);
    if (Application && Application->mainForm_ == this)
        Application->mainForm_ = nullptr;
}

void TForm::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    GtkWindow* window = GTK_WINDOW(Widget());
    bool sizeable = style == TBorderStyle::bsSizeable;
    gtk_window_set_decorated(window, sizeable);
    gtk_window_set_resizable(window, sizeable);
}

void TForm::SetBorderWidth(int width) {
    borderWidth_ = width < 0 ? 0 : width;
    gtk_container_set_border_width(GTK_CONTAINER(Widget()), ToPixels(borderWidth_));
}

void TForm::SetClientSize(int width, int height) {
    SetBounds(Left(), Top(), width, height);
}

void TForm::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    // The main form's window shows the application title instead, in the taskbar.
    if (!Application || Application->MainForm() != this)
        gtk_window_set_title(GTK_WINDOW(Widget()), caption_.c_str());
}

void TForm::SetWindowState(TWindowState state) {
    windowState_ = state;
    if (Application && Application->MainForm() == this)
        LimitWindowFunctions();
    if (gtk_widget_get_visible(Widget()))
        ApplyWindowState();
}

void TForm::SetVisible(bool visible) {
    if (visible == Visible())
        return;
    if (!visible) {
        visible_ = false;
        iconOnly_ = false;
        detail::ForgetHiddenControl(this);
        gtk_widget_hide(Widget());
        VisibleChanged();
        return;
    }
    iconOnly_ = false;
    BecomeVisible();
    if (Visible())
        ShowNative(false);
}

void TForm::BecomeVisible() {
    visible_ = true;
    if (TNotifyEvent handler = OnShow)
        Guard([&] { handler(this); });
    VisibleChanged();
}

void TForm::ShowNative(bool minimized) {
    GtkWindow* window = GTK_WINDOW(Widget());
    PlaceOnFirstShowing();
    ApplyWindowState();
    if (minimized && !GDK_IS_X11_DISPLAY(gtk_widget_get_display(Widget()))) {
        // A Wayland compositor minimises only a window it already shows, and never tells the
        // client that it was minimised or restored: the form is visible from the start and asks
        // to be minimised once its first frame has gone out.
        gtk_window_set_focus_on_map(window, FALSE);
        gtk_widget_realize(Widget());
        GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(Widget()));
        minimizeAfterPaint_ = g_signal_connect_after(
            clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* clock, TForm* self) {
                g_signal_handler_disconnect(clock, self->minimizeAfterPaint_);
                self->minimizeAfterPaint_ = 0;
                gtk_window_iconify(GTK_WINDOW(self->Widget()));
            }), this);
        BecomeVisible();
        gtk_widget_show(Widget());
        return;
    }
    if (minimized) {
        iconOnly_ = true;
        gtk_window_set_focus_on_map(window, FALSE);
        gtk_window_iconify(window);
        gtk_widget_show(Widget());
        return;
    }
    gtk_window_set_focus_on_map(window, TRUE);
    gtk_window_present(window);
}

void TForm::PlaceOnFirstShowing() {
    if (placed_)
        return;
    placed_ = true;
    GtkWindow* window = GTK_WINDOW(Widget());
    if (position_ != TPosition::poScreenCenter) {
        gtk_window_move(window, Left(), Top());
        return;
    }
    GdkRectangle screen = PrimaryMonitorArea(Widget(), false);
    TPoint origin = CenteredOrigin(screen.width, screen.height,
                                   ToPixels(Width()) + 2 * ToPixels(borderWidth_),
                                   ToPixels(Height()) + 2 * ToPixels(borderWidth_));
    gtk_window_move(window, screen.x + origin.x, screen.y + origin.y);
}

void TForm::ApplyWindowState() {
    GtkWindow* window = GTK_WINDOW(Widget());
    if (windowState_ != TWindowState::wsMaximized)
        return;
    if (borderStyle_ == TBorderStyle::bsSizeable) {
        gtk_window_maximize(window);
        return;
    }
    // A window without frame is maximised by the window manager like any other, so that its
    // state, its restore and the taskbar agree; its size request stays the normal size, which
    // is what a restore gives back. The client area and the children aligned to it follow the
    // allocation. Without a window manager to ask, it makes itself as large as the work area.
    gtk_window_set_resizable(window, TRUE);
    if (WindowManagerMaximizes(Widget())) {
        gtk_window_maximize(window);
        return;
    }
    GdkRectangle area = PrimaryMonitorArea(Widget(), true);
    gtk_window_move(window, area.x, area.y);
    const int border = 2 * ToPixels(borderWidth_);
    ApplyBounds(TRect{Left(), Top(), int(ToUnits(area.width - border)),
                      int(ToUnits(area.height - border))});
}

void TForm::LimitWindowFunctions() {
    // A maximised form may also be maximised, moved and sized by the window manager: without
    // those, window managers (openbox) keep the state but never give the window its size, and
    // its restore needs them.
    GdkWMFunction functions = GdkWMFunction(GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE);
    if (windowState_ == TWindowState::wsMaximized)
        functions = GdkWMFunction(functions | GDK_FUNC_MAXIMIZE | GDK_FUNC_MOVE |
                                  GDK_FUNC_RESIZE);
    if (GdkWindow* window = gtk_widget_get_window(Widget()))
        gdk_window_set_functions(window, functions);
}

void TForm::SetActiveControl(TControl* control) {
    if (control == activeControl_)
        return;
    TControl* old = activeControl_;
    activeControl_ = control;
    detail::InvalidateFocusRing(old);
    detail::InvalidateFocusRing(control);
    if (old)
        detail::AccessibleFocusChanged(old, false);
    if (control)
        detail::AccessibleFocusChanged(control, true);
}

void TForm::SelectNext(bool forward) {
    DropUnreachableFocus();
    std::vector<TControl*> order = detail::FocusOrder(*this);
    if (order.empty())
        return;
    size_t count = order.size();
    size_t next = forward ? 0 : count - 1;
    auto current = std::find(order.begin(), order.end(), activeControl_);
    // Until the keyboard first moved the ring, Tab starts at the beginning, except from a page
    // the user is in.
    if (current != order.end() && (focusRingShown_ || activeControl_->IsWindowed())) {
        size_t at = size_t(current - order.begin());
        next = forward ? (at + 1) % count : (at + count - 1) % count;
    }
    TControl* target = order[next];
    // A zone has no native widget: the window keeps the keys, so no page gets them.
    if (target->IsWindowed())
        gtk_widget_grab_focus(detail::FocusWidgetOf(*static_cast<TWinControl*>(target)));
    else
        gtk_window_set_focus(GTK_WINDOW(Widget()), nullptr);
    if (!focusRingShown_) {
        focusRingShown_ = true;
        detail::InvalidateFocusRing(activeControl_);
    }
    SetActiveControl(target);
}

void TForm::DropUnreachableFocus() {
    GtkWindow* window = GTK_WINDOW(Widget());
    GtkWidget* focus = gtk_window_get_focus(window);
    TWinControl* owner = focus ? detail::ControlOfWidget(focus) : nullptr;
    if (owner && owner != this && !owner->Reachable())
        gtk_window_set_focus(window, nullptr);
    if (activeControl_ && !activeControl_->Reachable())
        SetActiveControl(nullptr);
}

bool TForm::KeyPressed(unsigned key, TShiftState shift) {
    DropUnreachableFocus();
    bool plain = !(shift & (ssCtrl | ssAlt));
    // A page takes Tab for its own fields and links, and gives the focus back past its last
    // one (Traverse); Ctrl+Tab leaves it at once, as it leaves any widget that takes Tab.
    bool inPage = activeControl_ && activeControl_->IsWindowed();
    if (key == VK_TAB && !(shift & ssAlt) && (inPage ? (shift & ssCtrl) : plain)) {
        SelectNext(!(shift & ssShift));
        return true;
    }
    TControl* control = activeControl_;
    if (!control)
        return false;
    detail::ControlWatch watch(control);
    control->KeyDown(key, shift);
    if (key == 0 || !watch.Alive())
        return true;
    if (!control->IsWindowed() && plain && (key == VK_RETURN || key == VK_SPACE)) {
        control->Click();
        return true;
    }
    return false;
}

void TForm::Close() {
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    SetVisible(false);
}

void TForm::Perform(unsigned message, std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MOVE:
            detail::MoveWithPointer(*this);
            break;
        case SC_MINIMIZE:
            if (Application && Application->MainForm() == this)
                Application->Minimize();
            else
                gtk_window_iconify(GTK_WINDOW(Widget()));
            break;
        case SC_RESTORE:
            if (Application && Application->MainForm() == this)
                Application->Restore();
            else
                gtk_window_deiconify(GTK_WINDOW(Widget()));
            break;
        case SC_CLOSE:
            Close();
            break;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        Close();
        break;
    default:
        break;
    }
}

TPoint TForm::CenteredOrigin(int screenWidth, int screenHeight, int outerWidth,
                             int outerHeight) {
    // Integer division rounds toward zero, as the placement rule says.
    int x = (screenWidth - outerWidth) / 2;
    int y = (screenHeight - outerHeight) / 2;
    return TPoint{x < 0 ? 0 : x, y < 0 ? 0 : y};
}

}  // namespace tk
