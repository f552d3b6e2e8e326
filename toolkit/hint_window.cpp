// The hint window: a small pop-up with the zone's hint under the pointer.
#include "hint_window.h"

#include <algorithm>

#include "control.h"
#include "win_control.h"
#include "error_boundary.h"
#include "scale.h"
#include "text.h"

namespace tk::detail {

namespace {

// Shows one pop-up hint for the control under the pointer. Hover records the pointer and the zone,
// then either waits on the show timer, shows at once when a hint is already up, or hides. Show
// copies the zone's text, sizes and places the pop-up and starts the hide timer, while Draw paints
// from that copy without touching the control. Cancel keeps the zone, so the hint stays away until
// another zone is entered; Forget drops it.
constexpr TColor kHintColor = 0xFFFFE1;
constexpr int kPadding = 3;
constexpr int kBelowPointer = 20;  // clear of the arrow cursor

TFont HintFont() {
    TFont font;
    font.name = "Sans";
    font.height = -12;
    return font;
}

}  // namespace

HintWindow& Hints() {
    static HintWindow hints;
    return hints;
}

void HintWindow::Hover(TControl* control, int rootX, int rootY) {
    TControl* zone = control && control->ShowHint() && !control->Hint().empty() ? control : nullptr;
    // Recorded before the early return, so a hint still waiting on its timer opens where the
    // pointer is by then.
    rootX_ = rootX;
    rootY_ = rootY;
    if (zone == zone_)
        return;
    zone_ = zone;
    showTimer_.Stop();
    if (!zone_) {
        Hide();
    } else if (showing_) {
        // A hint is already up, so the pause is skipped and the same window is refilled and moved.
        Show();
    } else {
        showTimer_.Start(kHintPauseMs, [this] { Show(); });
    }
}

void HintWindow::Cancel() {
    showTimer_.Stop();
    Hide();
}

void HintWindow::Forget(TControl* control) {
    if (control != zone_)
        return;
    // Cleared so that neither a pending timer nor a later Show reaches a control that may be gone.
    zone_ = nullptr;
    showTimer_.Stop();
    Hide();
}

void HintWindow::Show() {
    if (!zone_)
        return;
    // The text is kept here because Draw may run after the zone has changed or been forgotten.
    text_ = zone_->Hint();
    // The window is made on the first hint and reused afterwards; hiding only unmaps it.
    if (!window_) {
        window_ = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_TOOLTIP);
        gtk_widget_set_app_paintable(window_, TRUE);
        g_signal_connect(window_, "draw", G_CALLBACK(Guarded<&Draw>), this);
    }
    PangoLayout* layout = NewTextLayout(nullptr, text_, HintFont());  // the fonts it is drawn in
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    // Drawn in units, like the forms.
    width = ToPixels(width + 2 * kPadding);
    height = ToPixels(height + 2 * kPadding);

    // Keep it on the monitor under the pointer.
    int x = rootX_;
    int y = rootY_ + ToPixels(kBelowPointer);
    GdkDisplay* display = gtk_widget_get_display(window_);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, rootX_, rootY_)) {
        GdkRectangle area;
        gdk_monitor_get_geometry(monitor, &area);
        // With a monitor from 0 to 1920 and a hint 200 wide, a pointer at 1800 gives x = 1720. The
        // outer max wins when the hint is wider than the monitor, so its left edge stays visible.
        x = std::max(area.x, std::min(x, area.x + area.width - width));
        if (y + height > area.y + area.height)
            y = rootY_ - height - 2;
    }
    // A pop-up needs its parent on Wayland, where it is placed relative to it.
    TControl* top = zone_;
    while (top->Parent())
        top = top->Parent();
    if (auto* windowed = dynamic_cast<TWinControl*>(top)) {
        GtkWidget* toplevel = gtk_widget_get_toplevel(windowed->Widget());
        if (GTK_IS_WINDOW(toplevel) && gtk_window_get_transient_for(GTK_WINDOW(window_)) !=
                                           GTK_WINDOW(toplevel)) {
            gtk_widget_hide(window_);  // a parent is set while unmapped
            gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(toplevel));
        }
    }
    gtk_window_resize(GTK_WINDOW(window_), width, height);
    gtk_window_move(GTK_WINDOW(window_), x, y);
    gtk_widget_show(window_);
    gtk_widget_queue_draw(window_);
    showing_ = true;
    hideTimer_.Start(kHintHidePauseMs, [this] { Hide(); });
}

void HintWindow::Hide() {
    // Stopped even when nothing is shown, so no old timeout can close a later hint.
    hideTimer_.Stop();
    if (!showing_)
        return;
    showing_ = false;
    gtk_widget_hide(window_);
}

gboolean HintWindow::Draw(GtkWidget* widget, cairo_t* cr, HintWindow* self) {
    const double width = ToUnits(gtk_widget_get_allocated_width(widget));
    const double height = ToUnits(gtk_widget_get_allocated_height(widget));
    if (UnitScale() != 1.0)
        cairo_scale(cr, UnitScale(), UnitScale());
    SetSourceColor(cr, kHintColor);
    cairo_paint(cr);
    SetSourceColor(cr, 0x000000);
    cairo_set_line_width(cr, 1);
    // The half-unit inset centres the one-unit line on whole units, which keeps the border inside
    // the window and sharp at scale 1.
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    DrawTextLine(cr, kPadding, kPadding, self->text_, HintFont());
    return TRUE;
}

}  // namespace tk::detail
