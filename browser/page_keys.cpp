// PageKeys: a table of the keys, each a command on the pane's current view.
#include "browser/page_keys.h"

#include <algorithm>

#include "browser/compat.h"
#include "toolkit/error_boundary.h"

namespace browser {

namespace {

struct PageKey {
    guint keyval;  // as GDK gives it with Ctrl held, lower case for letters
    bool withShift;  // Shift may be held too: on many layouts plus needs it
    PageCommand command;
};

const PageKey kPageKeys[] = {
    // key            Shift too  command
    {GDK_KEY_f,           false, PageCommand::kFind},
    {GDK_KEY_p,           false, PageCommand::kPrint},
    {GDK_KEY_plus,        true,  PageCommand::kZoomIn},
    {GDK_KEY_equal,       true,  PageCommand::kZoomIn},
    {GDK_KEY_KP_Add,      true,  PageCommand::kZoomIn},
    {GDK_KEY_minus,       true,  PageCommand::kZoomOut},
    {GDK_KEY_underscore,  true,  PageCommand::kZoomOut},
    {GDK_KEY_KP_Subtract, true,  PageCommand::kZoomOut},
    {GDK_KEY_0,           false, PageCommand::kZoomReset},
    {GDK_KEY_KP_0,        false, PageCommand::kZoomReset},
};

// GTK's print dialog for the page, as the engine shows it for window.print(); after the key's
// handling, since the dialog runs a loop of its own until it closes.
gboolean RunPrintDialog(gpointer data) {
    auto* view = static_cast<WebKitWebView*>(data);
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(toplevel)) {  // not a view that went away meanwhile
        WebKitPrintOperation* print = webkit_print_operation_new(view);
        webkit_print_operation_run_dialog(print, GTK_WINDOW(toplevel));
        g_object_unref(print);
    }
    g_object_unref(view);
    return G_SOURCE_REMOVE;
}

// The web process answers in order: once this script's answer is in, so are those of the
// keys before it, and every press the page left alone has come back to the view while the view
// still has the focus, not to the dialog (page_keys.h, PassedToPage).
void PrintAfterEarlierKeys(GObject* view, GAsyncResult* result, gpointer) {
    g_autoptr(JSCValue) value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    g_idle_add(tk::Guarded<&RunPrintDialog>, g_object_ref(view));
}

}  // namespace

std::optional<PageCommand> PageCommandOf(guint keyval, GdkModifierType state) {
    const guint modifiers = state & gtk_accelerator_get_default_mod_mask();
    if ((modifiers & ~GDK_SHIFT_MASK) != GDK_CONTROL_MASK)
        return std::nullopt;
    const bool shift = modifiers & GDK_SHIFT_MASK;
    const guint key = gdk_keyval_to_lower(keyval);
    for (const PageKey& pageKey : kPageKeys) {
        if (pageKey.keyval == key && (pageKey.withShift || !shift))
            return pageKey.command;
    }
    return std::nullopt;
}

void PageKeys::ViewChanged(WebKitWebView* view) {
    if (findBar_)
        findBar_->Drop();
    view_ = view;
    if (view_)
        ApplyZoom();
}

void PageKeys::PaneResized(int width) {
    paneWidth_ = width;
    if (findBar_)
        findBar_->Place(width);
}

bool PageKeys::KeyPressed(const GdkEventKey& key) {
    std::optional<PageCommand> command =
        PageCommandOf(key.keyval, GdkModifierType(key.state));
    if (!command || !view_)
        return false;
    Run(*command);
    return true;
}

bool PageKeys::Scrolled(const GdkEventScroll& scroll) {
    const guint modifiers = scroll.state & gtk_accelerator_get_default_mod_mask();
    if (modifiers != GDK_CONTROL_MASK || !view_)
        return false;
    switch (scroll.direction) {
    case GDK_SCROLL_UP:
        SetZoom(ZoomedIn(zoom_));
        return true;
    case GDK_SCROLL_DOWN:
        SetZoom(ZoomedOut(zoom_));
        return true;
    case GDK_SCROLL_SMOOTH:
        // A touchpad's small moves add up to a step, as one notch of a wheel makes.
        wheel_ -= scroll.delta_y;
        for (; wheel_ >= 1; wheel_ -= 1)
            SetZoom(ZoomedIn(zoom_));
        for (; wheel_ <= -1; wheel_ += 1)
            SetZoom(ZoomedOut(zoom_));
        return scroll.delta_y != 0;
    case GDK_SCROLL_LEFT:
    case GDK_SCROLL_RIGHT:
        break;
    }
    return false;
}

void PageKeys::Run(PageCommand command) {
    switch (command) {
    case PageCommand::kFind:
        if (!findBar_) {
            findBar_ = std::make_unique<FindBar>(
                pane_, [this](const GdkEventKey& key) { return BarKeyPressed(key); });
            findBar_->Place(paneWidth_);
        }
        findBar_->Open(view_);
        break;
    case PageCommand::kZoomIn:
        SetZoom(ZoomedIn(zoom_));
        break;
    case PageCommand::kZoomOut:
        SetZoom(ZoomedOut(zoom_));
        break;
    case PageCommand::kZoomReset:
        SetZoom(kNormalZoom);
        break;
    case PageCommand::kPrint:
        webkit_web_view_evaluate_javascript(view_, "0", -1, nullptr, nullptr, nullptr,
                                            tk::Guarded<&PrintAfterEarlierKeys>, nullptr);
        break;
    }
}

void PageKeys::PassedToPage(const GdkEventKey& key) {
    passed_[nextPassed_] = KeyStamp{key.time, key.keyval, key.hardware_keycode};
    nextPassed_ = (nextPassed_ + 1) % passed_.size();
}

bool PageKeys::BarKeyPressed(const GdkEventKey& key) {
    const bool cameBack = std::any_of(passed_.begin(), passed_.end(), [&](const KeyStamp& stamp) {
        return stamp.time == key.time && stamp.keyval == key.keyval &&
               stamp.keycode == key.hardware_keycode;
    });
    if (!cameBack)
        return KeyPressed(key);
    if (view_) {
        GdkEvent* copy = gdk_event_copy(reinterpret_cast<const GdkEvent*>(&key));
        gtk_widget_event(GTK_WIDGET(view_), copy);
        gdk_event_free(copy);
    }
    return true;
}

void PageKeys::SetZoom(double level) {
    zoom_ = level;
    ApplyZoom();
}

// The user's zoom on top of the one every view has (compat.h).
void PageKeys::ApplyZoom() {
    webkit_web_view_set_zoom_level(view_, compat::kPageZoomLevel * zoom_);
}

}  // namespace browser
