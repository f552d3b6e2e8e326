// TkSurface: a GtkFixed that owns a GdkWindow and asks for no size of its own.
#include "surface.h"

#include "accessible.h"

namespace {

struct TkSurface {
    GtkFixed parent;
};

struct TkSurfaceClass {
    GtkFixedClass parentClass;
};

G_DEFINE_TYPE(TkSurface, tk_surface, GTK_TYPE_FIXED)

// GtkFixed would ask for the extent of its children; the control's size request alone counts.
void NoPreferredSize(GtkWidget*, gint* minimum, gint* natural) {
    *minimum = 0;
    *natural = 0;
}

void tk_surface_class_init(TkSurfaceClass* klass) {
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->get_preferred_width = NoPreferredSize;
    widgetClass->get_preferred_height = NoPreferredSize;
    // Its accessible lists the graphic controls painted on it besides its native children.
    gtk_widget_class_set_accessible_type(widgetClass, tk::detail::SurfaceAccessibleType());
}

void tk_surface_init(TkSurface* surface) {
    GtkWidget* widget = GTK_WIDGET(surface);
    gtk_widget_set_has_window(widget, TRUE);
    gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                      GDK_LEAVE_NOTIFY_MASK | GDK_EXPOSURE_MASK);
}

}  // namespace

namespace tk::detail {

GtkWidget* NewSurface() {
    return GTK_WIDGET(g_object_new(tk_surface_get_type(), nullptr));
}

}  // namespace tk::detail
