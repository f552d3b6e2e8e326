// Test support for the toolkit: loop, XTest input, screen pixels, dialogs and openbox.
#include "support.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <sys/wait.h>

#include "toolkit/jpeg/errors.h"

namespace tk::test {

namespace {

// These helpers let tests drive real GTK windows: input goes out as XTest events on the default
// GDK display's X connection, and the GTK main loop then has to run before handlers see it. RunFor
// is the base of all waiting here; RunUntil and Settle are built on it. Queries read window
// geometry, pixels and mapping, or walk the widget tree of a dialog. ToolkitTest replaces its
// application through Restart, and WindowManager owns an openbox process only if it started one.
// XDisplay needs a default X11 display to be open already.
Display* XDisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// Lists the widget itself first, then each child's whole subtree, so callers that stop at the
// first match get the outermost, earliest one. The widgets are borrowed.
void CollectWidgets(GtkWidget* widget, std::vector<GtkWidget*>& widgets) {
    widgets.push_back(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item; item = item->next)
            CollectWidgets(GTK_WIDGET(item->data), widgets);
        // Only the list is ours to free, not the widgets in it.
        g_list_free(children);
    }
}

}  // namespace

void RunFor(int milliseconds) {
    bool done = false;
    // The timer writes to a local variable. That holds because the function cannot return before
    // the timer has fired and removed itself.
    g_timeout_add(
        guint(milliseconds),
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &done);
    while (!done)
        gtk_main_iteration_do(TRUE);
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    // The monotonic clock counts microseconds: 3000 ms become 3,000,000.
    gint64 end = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    // The condition is tested before the clock, so one that already holds succeeds without a turn
    // of the loop, even with a timeout of 0.
    while (!done()) {
        if (g_get_monotonic_time() >= end)
            return false;
        RunFor(5);
    }
    return true;
}

void MovePointer(int x, int y) {
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
    XSync(XDisplay(), False);
}

void PressButton(unsigned button) {
    XTestFakeButtonEvent(XDisplay(), button, True, CurrentTime);
    XSync(XDisplay(), False);
}

void ReleaseButton(unsigned button) {
    XTestFakeButtonEvent(XDisplay(), button, False, CurrentTime);
    XSync(XDisplay(), False);
}

void Click(int x, int y, unsigned button) {
    MovePointer(x, y);
    PressButton(button);
    ReleaseButton(button);
}

void TapKey(unsigned keysym, unsigned modifierKeysym) {
    Display* display = XDisplay();
    // Keycode 0 is never a real key in X, so it stands for "no modifier" below.
    KeyCode modifier = modifierKeysym ? XKeysymToKeycode(display, modifierKeysym) : 0;
    KeyCode key = XKeysymToKeycode(display, keysym);
    // The modifier goes down before the key and up after it, so the key's press and release both
    // carry it.
    if (modifier)
        XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (modifier)
        XTestFakeKeyEvent(display, modifier, False, CurrentTime);
    XSync(display, False);
}

void Settle(int milliseconds) {
    // After the round trip the events the server made for us are queued on our side.
    XSync(XDisplay(), False);
    RunFor(milliseconds);
    XSync(XDisplay(), False);
    // Handlers run during the wait may have caused further events; drain those without blocking.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

GdkRectangle ScreenRect(GtkWidget* widget) {
    GdkRectangle rect{0, 0, 0, 0};
    // A widget without a window of its own reports its parent's, so the rectangle is then the
    // parent's. An unrealized widget gives an all-zero rectangle.
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
        return rect;
    gdk_window_get_origin(window, &rect.x, &rect.y);
    rect.width = gdk_window_get_width(window);
    rect.height = gdk_window_get_height(window);
    return rect;
}

unsigned ScreenPixel(int x, int y) {
    Display* display = XDisplay();
    // Drawing requests still in our output buffer must reach the server before the pixel is read.
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    // The failure value lies outside the 24 bits kept below, so it cannot be mistaken for a
    // colour.
    if (!image)
        return 0xFFFFFFFFu;
    unsigned pixel = unsigned(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

bool IsMapped(GtkWidget* widget) {
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(XDisplay(), gdk_x11_window_get_xid(gdk_window_get_toplevel(window)),
                              &attributes))
        return false;
    // The answer comes from the server, not from GTK's own flags: viewable means the toplevel and
    // its ancestors are all mapped.
    return attributes.map_state == IsViewable;
}

GtkWindow* OpenDialog() {
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        // With several visible dialogs the last one in GTK's list wins.
        if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WINDOW(item->data);
    }
    g_list_free(toplevels);
    return found;
}

std::string DialogText(GtkWindow* dialog) {
    std::vector<GtkWidget*> widgets;
    CollectWidgets(GTK_WIDGET(dialog), widgets);
    for (GtkWidget* widget : widgets) {
        // Button captions are labels too; skipping them leaves the first message text.
        if (GTK_IS_LABEL(widget) && !GTK_IS_ACCEL_LABEL(widget) &&
            !GTK_IS_BUTTON(gtk_widget_get_parent(widget)))
            return gtk_label_get_text(GTK_LABEL(widget));
    }
    return {};
}

bool DialogHasErrorIcon(GtkWindow* dialog) {
    std::vector<GtkWidget*> widgets;
    CollectWidgets(GTK_WIDGET(dialog), widgets);
    for (GtkWidget* widget : widgets) {
        if (!GTK_IS_IMAGE(widget))
            continue;
        const gchar* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
        // The name stays null for an image that was not set from an icon name.
        if (name && std::strcmp(name, "dialog-error") == 0)
            return true;
    }
    return false;
}

void SendDeleteRequest(GtkWindow* window) {
    Display* display = XDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the payload longs, hence data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the server delivers to the client that created the window. This is only a
    // request: nothing closes until the loop runs and handles it.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
}

namespace {

// The window a _NET_SUPPORTING_WM_CHECK property names, or 0.
Window SupportingWindow(Display* display, Window window) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    Window found = 0;
    // A missing property still returns Success, but with a count of 0, so the count decides. Xlib
    // hands back format 32 items as longs, which is why the data can be read as a Window.
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        count == 1)
        found = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return found;
}

}  // namespace

// A window manager runs when the root names a check window that names itself; a manager that
// died leaves the root's property behind.
bool WindowManager::Running() {
    Display* display = XDisplay();
    Window check = SupportingWindow(display, DefaultRootWindow(display));
    if (!check)
        return false;
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    // The check window may be gone already; without the trap the resulting X error would end the
    // test program.
    gdk_x11_display_error_trap_push(gdkDisplay);
    Window self = SupportingWindow(display, check);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return self == check;
}

WindowManager::WindowManager() {
    // Leaving pid_ at 0 marks the running manager as not ours, and the destructor then leaves it
    // alone.
    if (Running())
        return;
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    GError* error = nullptr;
    // The child is not reaped by GLib, so the destructor's waitpid can collect it.
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                   G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid_, &error)) {
        ADD_FAILURE() << "openbox cannot start: " << error->message;
        g_error_free(error);
        return;
    }
    if (!RunUntil(Running, 10000))
        ADD_FAILURE() << "openbox did not come up";
    RunFor(200);
}

WindowManager::~WindowManager() {
    // This guard matters: kill with pid 0 would signal the test's own process group.
    if (!pid_)
        return;
    kill(pid_, SIGTERM);
    // Blocks until the process has really ended, so it leaves no zombie.
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
    RunFor(100);
}

void ToolkitTest::SetUp() {
    Restart({});
}

void ToolkitTest::TearDown() {
    app_.reset();
    RunFor(20);
}

void ToolkitTest::Restart(std::vector<std::string> arguments) {
    // The old application goes first, so two never exist at once and the strings in arguments_ are
    // not replaced under it.
    app_.reset();
    arguments_ = {"toolkit_tests"};
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
    argv_.clear();
    // Pointers are taken only once arguments_ is complete, since growing the vector could move the
    // strings. One extra argument gives argc 2 and three argv_ entries, the last null.
    for (auto& argument : arguments_)
        argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    int argc = int(arguments_.size());
    char** argv = argv_.data();
    app_ = std::make_unique<TApplication>(argc, argv);
    app_->SetTitle("Toolkit test");
}

int RunInsideLoop(TApplication& app, std::function<void()> body) {
    struct Script {
        TApplication* app;
        std::function<void()> body;
    };
    // The script lives on the heap because a C callback can carry only a pointer; the callback
    // deletes it after its single run.
    auto* script = new Script{&app, std::move(body)};
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* script = static_cast<Script*>(data);
            // The body runs before Terminate, so it may itself call RunFor or RunUntil; GLib does
            // not dispatch this source again while it is running.
            script->body();
            script->app->Terminate();
            delete script;
            return G_SOURCE_REMOVE;
        },
        script);
    return app.Run();
}

std::vector<unsigned char> SolidJpeg(int width, int height, unsigned rgb) {
    std::vector<unsigned char> row(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        // Splits 0xRRGGBB into bytes in RGB order: 0x123456 gives 0x12, 0x34, 0x56.
        row[x * 3] = (rgb >> 16) & 0xFF;
        row[x * 3 + 1] = (rgb >> 8) & 0xFF;
        row[x * 3 + 2] = rgb & 0xFF;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg::ErrorManager errors;
    jpeg_compress_struct info{};
    const bool encoded = jpeg::Run(info, errors, [&] {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        // Each write advances next_scanline by the line taken, and the same row serves for the
        // full height.
        while (info.next_scanline < info.image_height) {
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        // Finishing flushes the output and sets the final buffer and size, so they are read only
        // after this.
        jpeg_finish_compress(&info);
    });
    std::vector<unsigned char> bytes;
    if (encoded) {
        bytes.assign(buffer, buffer + size);
    } else {
        ADD_FAILURE() << "cannot encode a " << width << "x" << height << " JPEG: "
                      << errors.message;
    }
    // libjpeg allocated the buffer with malloc because it was passed in as null, so it is released
    // with free once copied.
    free(buffer);
    return bytes;
}

}  // namespace tk::test
