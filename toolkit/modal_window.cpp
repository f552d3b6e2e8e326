// A window of the program's own made modal over the application's forms.
#include "modal_window.h"

#include <gtk/gtk.h>

#include "message_loop.h"

namespace tk {

ModalWindowScope::ModalWindowScope(GtkWindow* window) {
    gtk_window_set_modal(window, TRUE);  // GTK's grab keeps the other windows' input away
    gtk_widget_realize(GTK_WIDGET(window));
    outer_ = detail::SetModalWindow(gtk_widget_get_window(GTK_WIDGET(window)));
}

ModalWindowScope::~ModalWindowScope() {
    detail::SetModalWindow(outer_);
}

}  // namespace tk
