/* The floor for the start-up benchmark: the least a GTK 3 program does to show the skin, a
 * 929 x 681 JPEG in a borderless window. Linked against GTK alone. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2) {
        g_printerr("usage: startup_floor PICTURE.jpg\n");
        return 2;
    }
    GError* error = NULL;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file_at_scale(argv[1], 929, 681, FALSE, &error);
    if (!picture) {
        g_printerr("startup_floor: %s\n", error->message);
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), 929, 681);
    gtk_container_add(GTK_CONTAINER(window), gtk_image_new_from_pixbuf(picture));
    g_object_unref(picture);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
