// The standard modal message box: text, caption, optional error icon and one OK button.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "application.h"
#include "error_boundary.h"
#include "form.h"
#include "modal_window.h"
#include "windows.h"

namespace tk {

namespace {

// The toolkit's window that has the focus now, to give it back after the box.
GtkWindow* ActiveWindow() {
    GtkWindow* active = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data)))
            active = GTK_WINDOW(item->data);
    }
    g_list_free(toplevels);
    return active;
}

// Once mapped: centre the box with its frame, which only now has its size, and present it; only
// a window that is up can be given the keyboard, and without a window manager nobody else does.
gboolean Mapped(GtkWidget* dialog, GdkEvent*, gpointer) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &frame);
    GdkDisplay* display = gtk_widget_get_display(dialog);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
        GdkRectangle screen;
        gdk_monitor_get_geometry(monitor, &screen);
        TPoint origin = TForm::CenteredOrigin(screen.width, screen.height, frame.width,
                                              frame.height);
        gtk_window_move(GTK_WINDOW(dialog), screen.x + origin.x, screen.y + origin.y);
    }
    gtk_window_present_with_time(GTK_WINDOW(dialog), GDK_CURRENT_TIME);
    return FALSE;
}

}  // namespace

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    GtkWindow* previous = ActiveWindow();
    if (previous)
        g_object_ref(previous);

    GtkWidget* dialog = gtk_dialog_new();
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_title(window, caption.c_str());
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    if (flags & MB_ICONERROR) {
        GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
        gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
    }
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    // Laid out as Simplified Chinese like the toolkit's own text, whatever the locale.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_language_new(pango_language_from_string("zh-cn")));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE,
                       0);
    gtk_widget_show_all(row);

    // OK is the default button; Escape and the close box answer the box the same way.
    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
    gtk_widget_set_can_default(ok, TRUE);
    gtk_widget_grab_default(ok);
    gtk_widget_grab_focus(ok);
    // Its parent is the main form: the compositor or window manager keeps it above it, and on
    // Wayland, where a client cannot place its windows, centres it there if it will.
    GtkWindow* parent = previous;
    if (Application && Application->MainForm() && Application->MainForm()->Widget())
        parent = GTK_WINDOW(Application->MainForm()->Widget());
    if (parent && parent != window) {
        gtk_window_set_transient_for(window, parent);
        gtk_window_set_destroy_with_parent(window, TRUE);
    }
    if (GDK_IS_X11_DISPLAY(gtk_widget_get_display(dialog)))
        g_signal_connect(dialog, "map-event", G_CALLBACK(Guarded<&Mapped>), nullptr);
    {
        ModalWindowScope modal(window);
        gtk_window_present(window);
        gtk_dialog_run(GTK_DIALOG(dialog));
    }
    gtk_widget_destroy(dialog);

    if (previous) {
        if (gtk_widget_get_visible(GTK_WIDGET(previous)))
            gtk_window_present(previous);
        g_object_unref(previous);
    }
    return IDOK;
}

}  // namespace tk
