// What the browser tests share.
#include "tests/browser/pane_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace browser_test {

// Builds the form the browser tests run on, keeps its panes' events as text lines, and asks GTK,
// WebKit and /proc for what the panes themselves do not tell. Waiting is done by running the main
// loop until the recorded lines or a script's outcome meet a condition, so the awaited callbacks
// can arrive meanwhile. Load counts DownloadComplete lines, so a test that replaces that handler
// instead of wrapping it takes away what Load waits for. MessageBoxCloser polls from a timer in
// the main loop, while WebProcesses reads /proc once per call.
void EventRecorder::Watch(TWebBrowser& pane) {
    // Copied into the handlers, so lines keep the name the pane has now, while Of searches by its
    // current name. A pane therefore needs its name before it is watched.
    std::string name = pane.Name();
    pane.OnBeforeNavigate2 = [this, name](tk::TObject*, const DispatchPtr&, std::string& url,
                                          int&, std::string&, browser::RequestBody&,
                                          std::string&, bool&) {
        lines_.push_back(name + " BeforeNavigate " + url);
    };
    pane.OnNewWindow2 = [this, name](tk::TObject*, DispatchPtr&, bool&) {
        lines_.push_back(name + " NewWindow");
    };
    pane.OnDownloadBegin = [this, name](tk::TObject*) { lines_.push_back(name + " DownloadBegin"); };
    pane.OnDownloadComplete = [this, name](tk::TObject*) {
        lines_.push_back(name + " DownloadComplete");
    };
}

void AlsoOnBeforeNavigate(TWebBrowser& pane, BeforeNavigateStep step) {
    // The old handler is copied into the new one before the assignment replaces it. Repeated calls
    // thus nest, and steps run in the order they were added.
    pane.OnBeforeNavigate2 = [before = pane.OnBeforeNavigate2, step = std::move(step)](
                                 tk::TObject* sender, const DispatchPtr& pDisp, std::string& url,
                                 int& flags, std::string& frame, browser::RequestBody& postData,
                                 std::string& headers, bool& cancel) {
        // Runs first, so the recorder notes the address before `step` changes it, and its line
        // stands even if `step` throws. A pane without a handler is fine.
        if (before)
            before(sender, pDisp, url, flags, frame, postData, headers, cancel);
        step(url, postData, cancel);
    };
}

std::vector<std::string> EventRecorder::Of(const TWebBrowser& pane) const {
    std::vector<std::string> lines;
    // The space after the name keeps panes apart: "w " begins "w NewWindow" but not "w2
    // NewWindow".
    for (const std::string& line : lines_)
        if (line.starts_with(pane.Name() + " "))
            lines.push_back(line);
    return lines;
}

bool EventRecorder::Has(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

PaneTest::PaneTest() : form(std::make_unique<tk::TForm>(nullptr)) {
    form->SetName("form");
    form->SetBorderStyle(tk::TBorderStyle::bsNone);
    form->SetClientSize(900, 600);

    // The name is set before Watch, which copies it. The form is the owner in every case, while
    // the parent may be the hidden panel.
    auto makePane = [&](const char* name, tk::TWinControl* parent, tk::TRect place) {
        auto* pane = new TWebBrowser(form.get());
        pane->SetName(name);
        pane->SetParent(parent);
        pane->SetBounds(place.left, place.top, place.width, place.height);
        events.Watch(*pane);
        return pane;
    };
    w = makePane("w", form.get(), {0, 0, 600, 500});
    // Starts where `w` ends: 600 + 300 fills the client width of 900.
    other = makePane("other", form.get(), {600, 0, 300, 500});
    hidden = new tk::TPanel(form.get());
    hidden->SetName("hidden");
    hidden->SetParent(form.get());
    hidden->SetBounds(700, 520, 145, 60);
    hidden->SetVisible(false);
    w2 = makePane("w2", hidden, {18, 10, 97, 40});
    form->Show();
    RunFor(100ms);
}

PaneTest::~PaneTest() {
    // Done here and not left to the members' destruction, which would come after this body, too
    // late for the loop run below. `events` is still alive for handlers that fire meanwhile.
    form.reset();
    RunFor(50ms);  // lets views replaced during the test go
}

void PaneTest::Load(TWebBrowser& pane, const std::string& url) {
    // Counted before Navigate, so earlier loads are not taken for this one: after two completed
    // loads it waits for the third. A failed ASSERT leaves only this function, and the calling
    // test goes on.
    int before = Completed(pane);
    pane.Navigate(url);
    ASSERT_TRUE(WaitForCompleted(pane, before + 1)) << "no load completed for " << url;
}

int PaneTest::Completed(const TWebBrowser& pane) const {
    auto lines = events.Of(pane);
    return int(std::count(lines.begin(), lines.end(), pane.Name() + " DownloadComplete"));
}

bool PaneTest::WaitForCompleted(const TWebBrowser& pane, int count) {
    // At least `count`, not exactly, as several loads may complete before the condition is looked
    // at again.
    return RunUntil([&] { return Completed(pane) >= count; });
}

std::vector<WebKitWebView*> ViewsOf(TWebBrowser& pane) {
    std::vector<WebKitWebView*> views;
    GList* children = gtk_container_get_children(GTK_CONTAINER(pane.Widget()));
    for (GList* child = children; child; child = child->next)
        if (WEBKIT_IS_WEB_VIEW(child->data))
            views.push_back(WEBKIT_WEB_VIEW(child->data));
    // Frees the list alone; the views still belong to the pane's container, and callers get
    // borrowed pointers.
    g_list_free(children);
    return views;
}

WebKitWebView* ViewOf(TWebBrowser& pane) {
    auto views = ViewsOf(pane);
    return views.empty() ? nullptr : views.front();
}

void PressOn(TWebBrowser& pane) {
    // The cast lets null through, so a pane without a view is caught by the ASSERT. The view must
    // also be realized, or it has no window to put in the event.
    GtkWidget* view = GTK_WIDGET(ViewOf(pane));
    ASSERT_TRUE(view);
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free drops a reference to the window, so the event needs one of its own.
    press->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    press->button.button = 1;
    press->button.x = press->button.y = 1;
    gdk_event_set_device(press, gdk_seat_get_pointer(
                                    gdk_display_get_default_seat(gdk_display_get_default())));
    // Hands the event straight to the view, without waiting for the main loop.
    gtk_widget_event(view, press);
    gdk_event_free(press);
}

std::string RunScript(WebKitWebView* view, const std::string& script) {
    struct Outcome {
        bool done = false;
        std::string value;
        std::string error;
    };
    // Shared with the callback, which may come after a timed-out wait.
    auto outcome = std::make_shared<Outcome>();
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // A heap-allocated shared_ptr, deleted at the end of this callback. It keeps the
            // outcome alive if RunScript has already returned.
            auto* held = static_cast<std::shared_ptr<Outcome>*>(data);
            Outcome& outcome = **held;
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, &error);
            // The finish call gives either a value or an error. Values of every type become text,
            // so a script ending in 1 returns "1".
            if (value) {
                char* text = jsc_value_to_string(value);
                outcome.value = text;
                g_free(text);
                g_object_unref(value);
            } else {
                outcome.error = error->message;
                g_error_free(error);
            }
            outcome.done = true;
            delete held;
        },
        new std::shared_ptr<Outcome>(outcome));
    bool done = RunUntil([&] { return outcome->done; });
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a timeout or
    // an error the caller gets an empty string and a failed test.
    EXPECT_TRUE(done) << "the script did not finish: " << script;
    EXPECT_EQ(outcome->error, "") << script;
    return outcome->value;
}

int ShownToplevels() {
    int shown = 0;
    GList* windows = gtk_window_list_toplevels();
    // GTK also lists hidden windows and pop-ups such as menus and tooltips; the type and
    // visibility checks leave those out.
    for (GList* window = windows; window; window = window->next)
        if (gtk_window_get_window_type(GTK_WINDOW(window->data)) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_visible(GTK_WIDGET(window->data)))
            ++shown;
    g_list_free(windows);
    return shown;
}

}  // namespace browser_test

namespace browser_test {

namespace {

// Walks the widget tree depth first and joins the labels without a separator. Buttons are not
// entered, so a caption like "OK" stays out of the message text.
void CollectLabels(GtkWidget* widget, std::string& text) {
    if (GTK_IS_LABEL(widget)) {
        text += gtk_label_get_text(GTK_LABEL(widget));
    } else if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            CollectLabels(GTK_WIDGET(child->data), text);
        g_list_free(children);
    }
}

// Gives 0 when the process has gone or the line cannot be read, which ends the climb in
// WebProcesses.
int ParentOf(int pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    char* contents = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, nullptr, nullptr))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces, so read after the last ')'.
    const char* end = std::strrchr(contents, ')');
    int parent = 0;
    // For "812 (a b) S 640 ..." the scan starts at " S 640", skips the state letter and stores
    // 640.
    if (end)
        std::sscanf(end + 1, " %*c %d", &parent);
    g_free(contents);
    return parent;
}

}  // namespace

// The timer holds `this`, so the object must stay where it is. Poll runs only from the main loop,
// by which time `texts_` is constructed too.
MessageBoxCloser::MessageBoxCloser() : timer_(g_timeout_add(50, Poll, this)) {}

MessageBoxCloser::~MessageBoxCloser() {
    // Without this the timer would go on calling Poll with a destroyed object.
    g_source_remove(timer_);
}

int MessageBoxCloser::Poll(void* data) {
    auto* self = static_cast<MessageBoxCloser*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next) {
        if (!GTK_IS_DIALOG(window->data) || !gtk_widget_get_visible(GTK_WIDGET(window->data)))
            continue;
        GtkDialog* dialog = GTK_DIALOG(window->data);
        std::string text;
        CollectLabels(gtk_dialog_get_content_area(dialog), text);
        // Read before the response, which may close the dialog and take its labels along.
        self->texts_.push_back(text);
        gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

std::vector<int> WebProcesses() {
    std::vector<int> processes;
    int self = getpid();
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    while (const char* entry = g_dir_read_name(proc)) {
        // Entries that are not processes, such as "self" or "meminfo", convert to 0 and are
        // skipped.
        int pid = std::atoi(entry);
        if (pid <= 0)
            continue;
        std::string link = "/proc/" + std::string(entry) + "/exe";
        // Null when the link cannot be read, as for a process that has just ended; such an entry
        // does not count as a web process.
        char* exe = g_file_read_link(link.c_str(), nullptr);
        bool web = exe && g_str_has_suffix(exe, "/WebKitWebProcess");
        g_free(exe);
        if (!web)
            continue;
        // Climbs from parent to parent because a sandboxed process is not a direct child: with 900
        // under 870 under this process 800, the climb goes 870, 800 and finds it. It ends without
        // a match at 1, or at 0 when a parent has vanished.
        for (int ancestor = ParentOf(pid); ancestor > 1; ancestor = ParentOf(ancestor))
            if (ancestor == self) {
                processes.push_back(pid);
                break;
            }
    }
    g_dir_close(proc);
    return processes;
}

}  // namespace browser_test
