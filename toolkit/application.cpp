// TApplication: options, the message loop with its message event, forms, error reports.
#include "application.h"

#include <algorithm>
#include <csignal>
#include <utility>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include "application_events.h"
#include "clock.h"
#include "command_line.h"
#include "error_boundary.h"
#include "message_loop.h"
#include "message_translation.h"
#include "picture.h"
#include "scale.h"
#include "text.h"
#include "windows.h"

namespace tk {

TApplication* Application = nullptr;

// The loop's own state: translation, the fate of the last press, a window being moved.
struct TApplication::Loop {
    detail::MessageTranslator translator;
    bool lastPressHandled = false;
    std::vector<guint> quitSignals;
    const TMsg* dispatching = nullptr;
    GdkWindow* modal = nullptr;  // the message box that is up
    std::vector<TForm*> forms;
    GdkPixbuf* icon = nullptr;

    // The work waiting for the main form's first frame, and the watch on it.
    std::function<void()> afterFirstFrame;
    GdkFrameClock* frameClock = nullptr;
    gulong firstFrameHandler = 0;
    Timer firstFrameLatest;

    // Moving a form with the pointer.
    GtkWindow* moving = nullptr;
    int pointerX = 0;
    int pointerY = 0;
    int windowX = 0;
    int windowY = 0;
};

namespace detail {

struct LoopAccess {
    static TApplication::Loop* Loop() { return Application ? Application->loop_.get() : nullptr; }

    // The main form's first frame is out, or will not come: what waited for it runs.
    static void FirstFrameDone(TApplication& app) {
        TApplication::Loop& loop = *app.loop_;
        if (loop.firstFrameHandler)
            g_signal_handler_disconnect(loop.frameClock, std::exchange(loop.firstFrameHandler, 0));
        loop.firstFrameLatest.Stop();
        if (std::function<void()> work = std::exchange(loop.afterFirstFrame, nullptr)) {
            gdk_display_flush(gdk_display_get_default());  // the frame is on the screen first
            // The text's fonts are ready before: their thread reads the environment, which
            // the work may change (a window that starts minimised has drawn no text yet).
            FinishPreparedText();
            Guard(work);
        }
    }

    // A handler may run a loop of its own (a message box) in which handlers come and go: the
    // message goes to those there when it came that are still there, each from a copy of its
    // handler, so that one deleted meanwhile, or that sets another, never loses the running one.
    static bool Deliver(TApplication& app, TMsg& msg) {
        bool handled = false;
        const std::vector<TApplicationEvents*> snapshot = app.eventHandlers_;
        for (TApplicationEvents* events : snapshot) {
            if (std::find(app.eventHandlers_.begin(), app.eventHandlers_.end(), events) ==
                app.eventHandlers_.end())
                continue;  // removed meanwhile
            TMessageEvent handler = events->OnMessage;
            if (!handler)
                continue;
            if (!Guard(false, [&] {
                    handler(msg, handled);
                    return true;
                }))
                return true;  // the message is abandoned
        }
        return handled;
    }

    // While a move runs, pointer events move the window and reach nothing else.
    static bool TrackMove(TApplication::Loop& loop, GdkEvent* event) {
        switch (event->type) {
        case GDK_MOTION_NOTIFY:
            gtk_window_move(loop.moving, loop.windowX + int(event->motion.x_root) - loop.pointerX,
                            loop.windowY + int(event->motion.y_root) - loop.pointerY);
            return true;
        case GDK_BUTTON_RELEASE:
            if (event->button.button == GDK_BUTTON_PRIMARY)
                loop.moving = nullptr;
            return true;
        case GDK_GRAB_BROKEN:
            // The press's own grab ends when the move's grab begins; only losing ours ends it.
            if (event->grab_broken.grab_window !=
                gtk_widget_get_window(GTK_WIDGET(loop.moving)))
                loop.moving = nullptr;
            return true;
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
        case GDK_SCROLL:
            return true;
        default:
            gtk_main_do_event(event);
            return true;
        }
    }
};

GdkWindow* SetModalWindow(GdkWindow* window) {
    auto* loop = LoopAccess::Loop();
    if (!loop)
        return nullptr;
    GdkWindow* previous = loop->modal;
    loop->modal = window;
    return previous;
}

bool DeliverMessage(TMsg& msg) {
    return Application && LoopAccess::Deliver(*Application, msg);
}

const TMsg* DispatchingMessage() {
    auto* loop = LoopAccess::Loop();
    return loop ? loop->dispatching : nullptr;
}

void RegisterForm(TForm* form) {
    if (auto* loop = LoopAccess::Loop())
        loop->forms.push_back(form);
}

void UnregisterForm(TForm* form) {
    if (auto* loop = LoopAccess::Loop())
        std::erase(loop->forms, form);
}

namespace {

// Whether the X server is a Wayland compositor's Xwayland, which names its outputs XWAYLAND0 and
// on: the compositor places the windows there, and a window the client moves stays put.
bool IsXwayland(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        const char* model = gdk_monitor_get_model(gdk_display_get_monitor(display, i));
        if (model && g_str_has_prefix(model, "XWAYLAND"))
            return true;
    }
    return false;
}

}  // namespace

void MoveWithPointer(TForm& form) {
    auto* loop = LoopAccess::Loop();
    if (!loop || loop->moving || !gtk_widget_get_mapped(form.Widget()))
        return;
    GdkWindow* window = gtk_widget_get_window(form.Widget());
    GdkDisplay* display = gdk_window_get_display(window);
    if (!GDK_IS_X11_DISPLAY(display) || IsXwayland(display)) {
        // A Wayland client cannot place its window, nor an X client of Xwayland: the compositor
        // moves it, from the press until the button goes up.
        GdkEvent* press = gtk_get_current_event();
        if (press && press->type == GDK_BUTTON_PRESS)
            gtk_window_begin_move_drag(GTK_WINDOW(form.Widget()), int(press->button.button),
                                       int(press->button.x_root), int(press->button.y_root),
                                       press->button.time);
        if (press)
            gdk_event_free(press);
        return;
    }
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    GdkModifierType buttons;
    int x;
    int y;
    gdk_window_get_device_position(gdk_screen_get_root_window(gdk_window_get_screen(window)),
                                   pointer, &x, &y, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK))
        return;  // released already: there is nothing to follow
    GdkEvent* current = gtk_get_current_event();
    GdkGrabStatus status = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE,
                                         nullptr, current, nullptr, nullptr);
    if (current)
        gdk_event_free(current);
    if (status != GDK_GRAB_SUCCESS)
        return;
    loop->moving = GTK_WINDOW(form.Widget());
    loop->pointerX = x;
    loop->pointerY = y;
    gtk_window_get_position(loop->moving, &loop->windowX, &loop->windowY);
    while (loop->moving && !Application->Terminated())
        gtk_main_iteration_do(TRUE);
    loop->moving = nullptr;
    gdk_seat_ungrab(seat);
}

}  // namespace detail

namespace {

void PassOn(GdkEvent* event, gpointer) {
    gtk_main_do_event(event);
}

// The toolkit draws with cairo alone. As it opens an X display GDK would otherwise look for GL
// visuals, which loads the GL driver before anything can be drawn (some 100 ms with Mesa's
// software one). While this lives GDK_GL says not to, unless the user has set it; the programs
// started later do not inherit ours.
class NoGlProbe {
public:
    NoGlProbe() : set_(!g_getenv("GDK_GL")) {
        if (set_)
            g_setenv("GDK_GL", "disable", TRUE);
    }
    ~NoGlProbe() {
        if (set_)
            g_unsetenv("GDK_GL");
    }
    NoGlProbe(const NoGlProbe&) = delete;
    NoGlProbe& operator=(const NoGlProbe&) = delete;

private:
    const bool set_;
};

// A quit request from outside (kill, Ctrl+C, a closed terminal) ends the loop as closing the
// main form would, so that the program's normal end runs.
gboolean QuitOnSignal(gpointer) {
    if (!Application)
        return G_SOURCE_CONTINUE;
    Application->Terminate();
    // A modal box runs a loop of its own: answering it lets the outer loop see the end.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
    }
    g_list_free(toplevels);
    return G_SOURCE_CONTINUE;
}

void FirstFrameOut(GdkFrameClock*, TApplication* app) {
    detail::LoopAccess::FirstFrameDone(*app);
}

bool IsInput(const GdkEvent& event) {
    switch (event.type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
        return true;
    default:
        return false;
    }
}

}  // namespace

TApplication::TApplication(int& argc, char**& argv, const TProgramInfo& program)
    : TComponent(nullptr), loop_(std::make_unique<Loop>()) {
    if (Application)
        throw Error("There is already an application object");
    const NoGlProbe noGlProbe;  // GDK reads it as GTK's options are read
    const detail::TCommandLine commandLine = detail::ReadCommandLine(argc, argv, program);
    showCommand_ = commandLine.showCommand;
    Application = this;
    // The program's name is its Wayland app id and X11 class name: the desktop entry's.
    if (!program.name.empty())
        g_set_prgname(program.name.c_str());
    if (commandLine.exitCode) {
        exitCode_ = *commandLine.exitCode;
        terminated_ = true;
        return;
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        loop_->quitSignals.push_back(
            g_unix_signal_add(signal, Guarded<&QuitOnSignal, G_SOURCE_CONTINUE>, nullptr));
    if (!gtk_init_check(nullptr, nullptr)) {
        for (guint source : loop_->quitSignals)
            g_source_remove(source);
        Application = nullptr;
        if (const char* display = gdk_get_display_arg_name())
            throw Error(std::string("Cannot open the display ") + display);
        // GDK tries a Wayland display, then an X11 one.
        auto named = [](const char* variable) {
            const char* value = g_getenv(variable);
            return std::string(variable) + (value ? "=" + std::string(value) : " is not set");
        };
        throw Error("Cannot open the display (" + named("WAYLAND_DISPLAY") + ", " +
                    named("DISPLAY") + ")");
    }
    detail::ReadUnitScale();
    gdk_event_handler_set(Guarded<&DispatchEvent>, this, nullptr);
}

TApplication::~TApplication() {
    for (guint source : loop_->quitSignals)
        g_source_remove(source);
    DestroyComponents();
    gdk_event_handler_set(Guarded<&PassOn>, nullptr, nullptr);
    if (loop_->icon)
        g_object_unref(loop_->icon);
    Application = nullptr;
}

// GTK needs no per-thread set-up beyond what the constructor did: everything runs on the one
// thread of the main loop. The text's fonts are made meanwhile, while the forms are.
void TApplication::Initialize() {
    detail::PrepareText();
}

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    if (mainForm_)
        gtk_window_set_title(GTK_WINDOW(mainForm_->Widget()), title_.c_str());
}

void TApplication::SetIcon(std::span<const unsigned char> jpeg) {
    TPicture picture;
    picture.LoadFromJpeg(jpeg);
    GdkPixbuf* icon =
        gdk_pixbuf_get_from_surface(picture.Surface(), 0, 0, picture.Width(), picture.Height());
    if (!icon)
        throw Error("The program icon cannot be converted");
    if (loop_->icon)
        g_object_unref(loop_->icon);
    loop_->icon = icon;
    gtk_window_set_default_icon(icon);
    if (mainForm_)
        gtk_window_set_icon(GTK_WINDOW(mainForm_->Widget()), icon);
}

void TApplication::AddForm(TForm* form) {
    if (mainForm_)
        return;
    mainForm_ = form;
    GtkWindow* window = GTK_WINDOW(form->Widget());
    // The main form's window carries the taskbar entry.
    gtk_window_set_title(window, title_.c_str());
    gtk_window_set_skip_taskbar_hint(window, FALSE);
    if (loop_->icon)
        gtk_window_set_icon(window, loop_->icon);
    form->LimitWindowFunctions();
}

void TApplication::FormCreationFailed() {
    ReportCurrentError();
    exitCode_ = 1;
    terminated_ = true;
}

int TApplication::Run() {
    if (terminated_)
        return exitCode_;
    if (mainForm_ && loop_->afterFirstFrame) {
        gtk_widget_realize(mainForm_->Widget());
        loop_->frameClock = gdk_window_get_frame_clock(gtk_widget_get_window(mainForm_->Widget()));
        loop_->firstFrameHandler = g_signal_connect_after(loop_->frameClock, "after-paint",
                                                          G_CALLBACK(Guarded<&FirstFrameOut>), this);
        loop_->firstFrameLatest.Start(kFirstFrameLatestMs,
                                      [this] { detail::LoopAccess::FirstFrameDone(*this); });
    }
    if (mainForm_) {
        switch (showCommand_) {
        case TShowCommand::Maximized:
            mainForm_->SetWindowState(TWindowState::wsMaximized);
            mainForm_->Show();
            break;
        case TShowCommand::MinimizedNoActivate:
            mainForm_->ShowNative(true);
            // Nobody waits to see it (and on X11 an iconic window is not drawn).
            detail::LoopAccess::FirstFrameDone(*this);
            break;
        case TShowCommand::Normal:
            mainForm_->Show();
            break;
        }
    }
    while (!terminated_)
        gtk_main_iteration_do(TRUE);
    for (TForm* form : loop_->forms)
        gtk_widget_hide(form->Widget());
    return exitCode_;
}

void TApplication::AfterFirstFrame(std::function<void()> work) {
    loop_->afterFirstFrame = std::move(work);
}

void TApplication::Terminate() {
    terminated_ = true;
    loop_->moving = nullptr;
    g_main_context_wakeup(nullptr);
}

void TApplication::Minimize() {
    if (mainForm_)
        gtk_window_iconify(GTK_WINDOW(mainForm_->Widget()));
}

void TApplication::Restore() {
    if (!mainForm_)
        return;
    GtkWindow* window = GTK_WINDOW(mainForm_->Widget());
    gtk_window_deiconify(window);
    if (mainForm_->Visible())
        gtk_window_present(window);
}

void TApplication::ProcessMessages() {
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

void TApplication::HandleException(const std::exception& error) {
    MessageBox(error.what(), title_, MB_ICONERROR);
}

void TApplication::DispatchEvent(GdkEvent* event, void* data) {
    auto* app = static_cast<TApplication*>(data);
    Loop& loop = *app->loop_;
    if (loop.moving && detail::LoopAccess::TrackMove(loop, event))
        return;
    // A disabled window gets no input: GTK's grab of the modal box drops it.
    if (loop.modal && IsInput(*event) && event->any.window &&
        gdk_window_get_toplevel(event->any.window) != loop.modal) {
        gtk_main_do_event(event);
        return;
    }
    if (detail::IsClickCountEvent(*event)) {
        if (!loop.lastPressHandled)
            gtk_main_do_event(event);
        return;
    }
    // GDK queues a double click's extra event right behind its second press.
    GdkEvent* next = event->type == GDK_BUTTON_PRESS ? gdk_event_peek() : nullptr;
    TMsg msg = loop.translator.Translate(*event, next);
    if (next)
        gdk_event_free(next);
    bool handled = detail::LoopAccess::Deliver(*app, msg);
    if (event->type == GDK_BUTTON_PRESS)
        loop.lastPressHandled = handled;
    if (handled)
        return;
    const TMsg* outer = loop.dispatching;
    loop.dispatching = &msg;
    gtk_main_do_event(event);
    loop.dispatching = outer;
}

}  // namespace tk
