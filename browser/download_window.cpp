// The small window that follows one download.
#include "browser/download_window.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <iterator>

#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// Sizes as the desktop shows them (decimal units), the same in every locale.
std::string Size(std::uint64_t bytes) {
    // Below 1000 the count is exact, so it is shown whole, without a decimal.
    if (bytes < 1000)
        return std::to_string(bytes) + " 字节";
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double value = double(bytes) / 1000;
    std::size_t unit = 0;
    // The bound is 999.95, not 1000, because "%.1f" rounds up from there: 999950 bytes would read
    // "1000.0 kB" and moves on to "1.0 MB" instead. TB is the last unit, so anything larger stays
    // a large number of TB.
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

GtkWidget* LeftLabel(const std::string& text) {
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    // WORD_CHAR lets a long name or path without spaces break inside a word instead of widening
    // the window.
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    // A selectable label could otherwise take the keyboard focus from the button.
    gtk_widget_set_can_focus(label, FALSE);
    return label;
}

}  // namespace

std::string ProgressText(std::uint64_t received, std::uint64_t total) {
    if (total == 0)
        return "已下载 " + Size(received);
    // Division rounds down, so 1200000 of 50000000 gives 2, and 100 appears only once everything
    // has arrived. More than was announced also reads as 100.
    std::uint64_t percent = received >= total ? 100 : received * 100 / total;
    return "已下载 " + Size(received) + " / " + Size(total) + "（" + std::to_string(percent) + "%）";
}

DownloadWindow::DownloadWindow(GtkWindow* parent, const std::string& fileName,
                               std::function<void()> cancel, std::function<void()> closed)
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      status_(LeftLabel("正在连接…")),
      bar_(gtk_progress_bar_new()),
      button_(gtk_button_new_with_label("取消")),
      cancel_(std::move(cancel)),
      closed_(std::move(closed)) {
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, "下载");
    gtk_window_set_transient_for(window, parent);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_widget_set_size_request(box, 360, -1);
    gtk_box_pack_start(GTK_BOX(box), LeftLabel(fileName), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), bar_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), status_, FALSE, FALSE, 0);
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_pack_start(GTK_BOX(buttons), button_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);

    // Both handlers hold a bare `this`, which is why the destructor disconnects them.
    g_signal_connect(button_, "clicked", G_CALLBACK(tk::Guarded<&ButtonClicked>), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK((tk::Guarded<&DeleteEvent, TRUE>)),
                     this);
    // Escape emits the button's own "clicked", so it takes the same path as a press. The window
    // keeps its own reference to the group, and ours is dropped below.
    GtkAccelGroup* keys = gtk_accel_group_new();
    gtk_widget_add_accelerator(button_, "clicked", keys, GDK_KEY_Escape, GdkModifierType(0),
                               GtkAccelFlags(0));
    gtk_window_add_accel_group(window, keys);
    g_object_unref(keys);
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(button_);
}

// The handlers go first, so that nothing can call into an object half gone; destroying the window
// then takes the labels, bar and button with it.
DownloadWindow::~DownloadWindow() {
    g_signal_handlers_disconnect_by_data(button_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
}

// Data reported after the end is ignored, or it would overwrite the final message.
void DownloadWindow::Progress(std::uint64_t received, std::uint64_t total) {
    if (ended_)
        return;
    gtk_label_set_text(GTK_LABEL(status_), ProgressText(received, total).c_str());
    // A fraction has to stay within 0 and 1, hence the cap. With no known total the bar only moves
    // to and fro.
    if (total > 0)
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_),
                                      received >= total ? 1.0 : double(received) / double(total));
    else
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar_));
}

// The bar is filled here because it may have been pulsing, with no size known.
void DownloadWindow::Saved(const std::string& path) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), 1.0);
    Ended("下载完成，文件已保存到：\n" + path);
}

void DownloadWindow::Failed(const std::string& why) {
    Ended(why);
}

// Setting `ended_` turns the button from cancel into close and shuts out Progress; the window is
// then raised to show the result.
void DownloadWindow::Ended(const std::string& text) {
    ended_ = true;
    gtk_label_set_text(GTK_LABEL(status_), text.c_str());
    gtk_button_set_label(GTK_BUTTON(button_), "关闭");
    gtk_window_present(GTK_WINDOW(window_));
}

// Cancelling leaves the window open until the owner reports the end, so a second click can call
// `cancel_` again; Download::Stop allows for that with `over_`.
void DownloadWindow::ButtonClicked(GtkWidget*, DownloadWindow* self) {
    if (self->ended_)
        self->closed_();  // may delete self
    else
        self->cancel_();
}

int DownloadWindow::DeleteEvent(GtkWidget*, void*, DownloadWindow* self) {
    // The close box means whatever the button means at that moment. `self` may be gone after this
    // call.
    ButtonClicked(nullptr, self);
    return TRUE;  // the window goes with its owner
}

}  // namespace browser
