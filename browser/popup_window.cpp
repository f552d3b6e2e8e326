// The default handling of a new window nobody took: a plain top-level window with the page.
#include "browser/popup_window.h"

#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// The size a window keeps unless its page asks for both a width and a height.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// The cast holds because OpenPopupWindow puts the view in its window before any handler is
// connected.
GtkWindow* WindowOf(WebKitWebView* view) {
    return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

void ReadyToShow(WebKitWebView* view, gpointer) {
    GdkRectangle geometry;
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
    // Both must be positive: a request for 400 by 0 leaves the window at 800 by 600.
    if (geometry.width > 0 && geometry.height > 0)
        gtk_window_resize(WindowOf(view), geometry.width, geometry.height);
    gtk_widget_show_all(GTK_WIDGET(WindowOf(view)));
}

void Close(WebKitWebView* view, gpointer) {
    // Destroys the view along with the window that contains it.
    gtk_widget_destroy(GTK_WIDGET(WindowOf(view)));
}

void TitleChanged(WebKitWebView* view, GParamSpec*, gpointer) {
    const char* title = webkit_web_view_get_title(view);
    const char* uri = webkit_web_view_get_uri(view);
    // An empty title falls back to the address, and a missing address to "", as GTK takes no null
    // title here.
    gtk_window_set_title(WindowOf(view), title && *title ? title : uri ? uri : "");
}

// A page in such a window that opens another window gets the same handling.
GtkWidget* Create(WebKitWebView* view, WebKitNavigationAction*, gpointer) {
    return GTK_WIDGET(OpenPopupWindow(view));
}

}  // namespace

WebKitWebView* OpenPopupWindow(WebKitWebView* opener) {
    // WebKit requires the view returned from a "create" handler to be related to the opener.
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), kDefaultWidth, kDefaultHeight);
    // The container takes over the view's floating reference, so the view lives as long as the
    // window and callers get a borrowed pointer.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(view, "ready-to-show", G_CALLBACK(tk::Guarded<&ReadyToShow>), nullptr);
    g_signal_connect(view, "close", G_CALLBACK(tk::Guarded<&Close>), nullptr);
    g_signal_connect(view, "notify::title", G_CALLBACK(tk::Guarded<&TitleChanged>), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(tk::Guarded<&Create>), nullptr);
    return view;
}

}  // namespace browser
