// WebKitControl: a pane's web control on WebKitGTK.
//
// Signals and the events they raise on the pane:
//   decide-policy, navigation action               ->  BeforeNavigate (Cancel: ignore it, and
//                                                      DownloadComplete with no load under
//                                                      way); a posted one raises its body,
//                                                      which Navigate of any pane sends again,
//                                                      as it sends the headers raised
//   decide-policy, new-window action               ->  (none; the pane the new window's page
//                                                      loads in raises BeforeNavigate)
//   decide-policy, response                        ->  (none; the load was answered) shown,
//                                                      or saved (response_policy.h)
//   authenticate                                   ->  (none; the engine's sign-in sheet,
//                                                      which holds the request for the user)
//   load-changed STARTED                           ->  DownloadBegin
//   load-changed FINISHED                          ->  DownloadComplete (a failed load, and one
//                                                      superseded by a newer one, finish too)
//   notify::uri with no load under way             ->  DownloadComplete after a BeforeNavigate:
//                                                      the navigation stayed in the document
//   resource-load-started, a frame's document,     ->  DownloadBegin; DownloadComplete at its
//   with no load under way                             resource's "finished" (frame_loads.h)
//   back-forward list grown, with no load and no   ->  DownloadComplete after a BeforeNavigate:
//   frame's document under way                         it stayed in its frame's document
//   script-dialog, leave-page question             ->  our own question; DownloadComplete after
//                                                      a BeforeNavigate when the user stays
//   load-failed                                    ->  (none; our error page in place of the
//                                                      engine's, whose load raises no events)
//   create                                         ->  NewWindow; a new window nobody takes
//                                                      goes to the user's web browser
//   enter-fullscreen, leave-fullscreen              ->  (none; inside the pane: fullscreen.h)
//   notify::is-web-process-responsive,
//   web-process-terminated                        ->  the process watch (process_watch.h); a
//                                                      load the end cut short finishes
// Besides, a press on the page counts as the user's gesture (downloads and pop-ups need one),
// the page keys and Ctrl+wheel (page_keys.h) never reach the page, and a file input of the page
// opens our own open dialog. Nothing of a page reaches the window
// it lies in: the engine keeps a page's moveTo and resizeTo to the view's window properties,
// which nothing here applies, and a page's close request ("close") is not connected.
#include "browser/webkit_control.h"

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "browser/error_page.h"
#include "browser/fullscreen.h"
#include "browser/header_lines.h"
#include "browser/leave_page_question.h"
#include "browser/load_order.h"
#include "browser/memory_watch.h"
#include "browser/network_activity.h"
#include "browser/response_policy.h"
#include "browser/user_browser.h"
#include "browser/web_address.h"
#include "browser/web_browser.h"
#include "browser/web_context.h"
#include "toolkit/error_boundary.h"
#include "toolkit/scale.h"
#include "toolkit/types.h"

namespace browser {

namespace {

constexpr char kControlKey[] = "tandrel-web-control";

// "Name: value" lines, as a request would carry them.
std::string HeaderLines(SoupMessageHeaders* headers) {
    std::string lines;
    if (!headers)
        return lines;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name;
    const char* value;
    while (soup_message_headers_iter_next(&iter, &name, &value))
        lines += std::string(name) + ": " + value + "\r\n";
    return lines;
}

// Why a web process ended, in the user's words.
std::string TerminationReason(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return "网页占用的内存超过了上限，显示它的进程被结束了。";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
        return "网页长时间没有响应，显示它的进程被结束了。";
    case WEBKIT_WEB_PROCESS_CRASHED:
        break;
    }
    return "显示网页的进程意外结束了。";
}

// A body as the engine holds it: inside the request that sends it, which only the engine reads.
class RequestWithBody : public RequestBody::Held {
public:
    explicit RequestWithBody(WebKitURIRequest* request)
        : request_(WEBKIT_URI_REQUEST(g_object_ref(request))) {}
    ~RequestWithBody() override { g_object_unref(request_); }
    RequestWithBody(const RequestWithBody&) = delete;
    RequestWithBody& operator=(const RequestWithBody&) = delete;

    WebKitURIRequest* Request() const { return request_; }

private:
    WebKitURIRequest* request_;
};

// The body of a navigation's request, if it sends one: a form posted.
RequestBody BodyOf(WebKitURIRequest* request) {
    const char* method = webkit_uri_request_get_http_method(request);
    if (!method || g_ascii_strcasecmp(method, "POST") != 0)
        return {};
    return RequestBody(std::make_shared<RequestWithBody>(request));
}

// A replaced view may be the one whose `create` signal is running: destroy it afterwards.
gboolean DestroyView(gpointer view) {
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
    return G_SOURCE_REMOVE;
}

}  // namespace

WebKitControl::WebKitControl(TWebBrowser& pane, WebControlEvents& events)
    : pane_(pane),
      events_(events),
      silence_(NetworkBytesMoved, [this] { NoAnswer(); }),
      keys_(pane.Widget()),
      frames_([this] { events_.DownloadBegin(); },
              [this] {
                  announced_ = false;
                  events_.DownloadComplete();
              },
              [this] {
                  if (announced_)
                      NavigationEndedWithoutLoad();
              }) {}

WebKitControl::~WebKitControl() {
    if (!view_)
        return;
    // Disconnect first so that nothing reaches a pane that is going away.
    upload_.reset();
    leaveQuestion_.reset();
    keys_.ViewChanged(nullptr);
    resubmit_.reset();
    frames_.Unwatch();
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_set_data(G_OBJECT(view_), kControlKey, nullptr);
    LoadOrder::Settled(view_);
    gtk_widget_destroy(GTK_WIDGET(view_));
}

void WebKitControl::Navigate(const std::string& url, const RequestBody& body,
                             const std::string& headers) {
    std::string problem = AddressProblem(url);
    if (!problem.empty())
        throw tk::Error(problem);
    const std::vector<HeaderField> fields = ParseHeaderLines(headers);
    std::shared_ptr<WebKitURIRequest> request;
    if (body.empty()) {
        request.reset(webkit_uri_request_new(url.c_str()), g_object_unref);
    } else {
        auto* held = dynamic_cast<const RequestWithBody*>(body.held());
        if (!held)
            throw tk::Error("The body to send was not raised by a web control of this kind.");
        // The request that carries the body goes again, to this address, from this pane.
        request.reset(WEBKIT_URI_REQUEST(g_object_ref(held->Request())), g_object_unref);
        webkit_uri_request_set_uri(request.get(), url.c_str());
    }
    if (SoupMessageHeaders* sent = webkit_uri_request_get_http_headers(request.get())) {
        for (const auto& [name, value] : fields)
            soup_message_headers_replace(sent, name.c_str(), value.c_str());
    }
    watch_.Command([this, request] { LoadOrder::Load(View(), request.get()); });
}

// The engine ignores back, forward and reload when it cannot do them; the refusal is ours.
void WebKitControl::GoBack() {
    watch_.Command([this] {
        if (!view_ || !webkit_web_view_can_go_back(view_))
            throw tk::Error("There is no earlier page to go back to.");
        webkit_web_view_go_back(view_);
    });
}

void WebKitControl::GoForward() {
    watch_.Command([this] {
        if (!view_ || !webkit_web_view_can_go_forward(view_))
            throw tk::Error("There is no later page to go forward to.");
        webkit_web_view_go_forward(view_);
    });
}

void WebKitControl::Refresh() {
    watch_.Command([this] {
        if (!view_ || !webkit_web_view_get_uri(view_))
            throw tk::Error("There is no page to refresh.");
        webkit_web_view_reload(view_);
    });
}

void WebKitControl::SetVisible(bool visible) {
    visible_ = visible;
    if (view_)
        gtk_widget_set_visible(GTK_WIDGET(view_), visible);
}

void WebKitControl::PaneChanged() {
    keys_.PaneResized(tk::ToPixelLength(pane_.Left(), pane_.Width()));
    if (view_)
        gtk_widget_set_size_request(GTK_WIDGET(view_),
                                    tk::ToPixelLength(pane_.Left(), pane_.Width()),
                                    tk::ToPixelLength(pane_.Top(), pane_.Height()));
}

WebKitWebView* WebKitControl::TakeNewWindow(WebKitWebView* opener) {
    // The engine needs a new related view for every new window; it loads the first request
    // itself, through this view's decide-policy.
    auto* view = NewRelatedWebView(opener);
    Host(view);
    return view;
}

WebKitControl* WebKitControl::Of(WebKitWebView* view) {
    return static_cast<WebKitControl*>(g_object_get_data(G_OBJECT(view), kControlKey));
}

bool WebKitControl::Shown() const {
    return view_ && visible_ && gtk_widget_is_drawable(GTK_WIDGET(view_));
}

double WebKitControl::SecondsSinceGesture() const {
    if (lastGesture_ == 0)
        return std::numeric_limits<double>::infinity();
    return double(g_get_monotonic_time() - lastGesture_) / G_USEC_PER_SEC;
}

GtkWindow* WebKitControl::Window() const {
    GtkWidget* toplevel = gtk_widget_get_toplevel(pane_.Widget());
    return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

WebKitWebView* WebKitControl::View() {
    if (!view_)
        Host(NewWebView());
    return view_;
}

void WebKitControl::Host(WebKitWebView* view) {
    GtkWidget* pane = pane_.Widget();
    if (view_) {
        g_signal_handlers_disconnect_by_data(view_, this);
        g_object_set_data(G_OBJECT(view_), kControlKey, nullptr);
        LoadOrder::Settled(view_);
        g_object_ref(view_);
        gtk_container_remove(GTK_CONTAINER(pane), GTK_WIDGET(view_));
        g_idle_add(tk::Guarded<&DestroyView>, view_);
        watch_.ViewReplaced();
        loading_ = false;
        announced_ = false;
        leaveQuestion_.reset();
        address_.clear();
        silence_.Stop();
        signInHolds_ = false;
        failedForm_ = {};
        resubmit_.reset();
    }
    view_ = view;
    // On an error: the engine's own way for a navigation, no new window, and a file request
    // left to be cancelled (never the engine's chooser, which writes the recent files).
    g_signal_connect(view, "decide-policy", G_CALLBACK(tk::Guarded<&DecidePolicy>), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(tk::Guarded<&LoadChanged>), this);
    // On an error there: the engine's own error page.
    g_signal_connect(view, "load-failed", G_CALLBACK(tk::Guarded<&LoadFailed>), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(tk::Guarded<&UriChanged>), this);
    frames_.Watch(view);
    // On an error there: the engine's own sheet.
    g_signal_connect(view, "script-dialog", G_CALLBACK(tk::Guarded<&ScriptDialog>), this);
    g_signal_connect(view, "map", G_CALLBACK(tk::Guarded<&Mapped>), this);
    g_signal_connect(view, "create", G_CALLBACK(tk::Guarded<&Create>), this);
    // On an error: the engine's sign-in sheet all the same.
    g_signal_connect(view, "authenticate", G_CALLBACK(tk::Guarded<&Authenticate>), this);
    g_signal_connect(view, "enter-fullscreen",
                     G_CALLBACK((tk::Guarded<&EnterFullscreenInPane, TRUE>)), this);
    g_signal_connect(view, "leave-fullscreen",
                     G_CALLBACK((tk::Guarded<&KeepFullscreenInPane, TRUE>)), this);
    g_signal_connect(view, "button-press-event", G_CALLBACK(tk::Guarded<&UserInput>), this);
    g_signal_connect(view, "key-press-event", G_CALLBACK(tk::Guarded<&UserInput>), this);
    g_signal_connect(view, "scroll-event", G_CALLBACK(tk::Guarded<&Scrolled>), this);
    g_signal_connect(view, "run-file-chooser",
                     G_CALLBACK((tk::Guarded<&RunFileChooser, TRUE>)), this);
    g_signal_connect(view, "notify::is-web-process-responsive",
                     G_CALLBACK(tk::Guarded<&ResponsiveChanged>), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(tk::Guarded<&ProcessTerminated>),
                     this);
    g_object_set_data(G_OBJECT(view), kControlKey, this);
    // A pop-up here that calls window.close() stays: the pane is not the page's to close.
    gtk_container_add(GTK_CONTAINER(pane), GTK_WIDGET(view));
    keys_.ViewChanged(view);
    PaneChanged();
    gtk_widget_set_visible(GTK_WIDGET(view), visible_);
}

gboolean WebKitControl::DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, WebKitControl* self) {
    // A navigation that goes on is answered by its load's start: a process that ends between
    // the two has not loaded it, and the watch asks the next one.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        self->watch_.Answered();
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        self->silence_.Stop();
        LoadOrder::Settled(view);
        DecideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        return TRUE;
    }
    // A new window is the business of `create`; its page's navigation is decided where it
    // loads. Raised here too, the opener would announce a load that it never makes.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* frameName = webkit_navigation_action_get_frame_name(action);

    const char* uri = webkit_uri_request_get_uri(request);  // NULL for a request without one
    std::string url = uri ? uri : "";
    // Ignored, the navigation is answered: nothing waits for its load.
    auto ignore = [&] {
        self->watch_.Answered();
        webkit_policy_decision_ignore(decision);
        LoadOrder::Settled(view);
    };
    if (self->AskedToResubmit(action, url)) {
        ignore();
        return TRUE;
    }
    int flags = 0;
    std::string targetFrameName = frameName ? frameName : "";
    RequestBody postData = BodyOf(request);
    std::string headers = HeaderLines(webkit_uri_request_get_http_headers(request));
    bool cancel = false;
    self->events_.BeforeNavigate(url, flags, targetFrameName, postData, headers, cancel);
    if (!cancel) {
        self->announced_ = true;
        self->lastAddress_ = url;
        self->lastBody_ = postData;
        if (!self->loading_)
            self->frames_.Expect(url);  // unless its load begins, a frame's
        return FALSE;  // the engine's default: go on
    }
    ignore();
    if (!self->loading_ && !self->frames_.Busy())
        self->events_.DownloadComplete();  // it loads nothing: the navigation announced is over
    return TRUE;
}

void WebKitControl::LoadChanged(WebKitWebView* view, WebKitLoadEvent event,
                                WebKitControl* self) {
    self->watch_.Answered();
    if (event != WEBKIT_LOAD_FINISHED) {
        const char* uri = webkit_web_view_get_uri(view);
        if (uri && *uri)
            self->address_ = uri;
    }
    // The error page's own load raises nothing: the pane's events are those of the failed one.
    if (event == WEBKIT_LOAD_STARTED && self->errorPage_ == ErrorPageLoad::kComing)
        self->errorPage_ = ErrorPageLoad::kStarted;
    if (self->errorPage_ == ErrorPageLoad::kStarted) {
        if (event == WEBKIT_LOAD_FINISHED)
            self->errorPage_ = ErrorPageLoad::kNone;
        return;
    }
    self->signInHolds_ = false;  // the sheet's request went on, or the load moved past it
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        self->unanswered_ = false;
        self->failedForm_ = {};
        self->silence_.Wait();
        self->frames_.Forget();  // this load ends with its frames'
        self->loading_ = true;
        self->announced_ = false;
        self->events_.DownloadBegin();
        break;
    case WEBKIT_LOAD_REDIRECTED:  // answered with a redirect; the new address must answer too
        self->silence_.Wait();
        LoadOrder::Settled(view);
        break;
    case WEBKIT_LOAD_FINISHED:  // a load that failed before any answer finishes too
        self->silence_.Stop();
        LoadOrder::Settled(view);
        self->loading_ = false;
        self->announced_ = false;  // whatever the pane announced meanwhile ends here too
        self->events_.DownloadComplete();
        break;
    case WEBKIT_LOAD_COMMITTED:
        self->silence_.Stop();
        break;
    }
}

gboolean WebKitControl::LoadFailed(WebKitWebView* view, WebKitLoadEvent, const char* uri,
                                   GError* error, WebKitControl* self) {
    bool unanswered = std::exchange(self->unanswered_, false);
    if (!unanswered && LoadCalledOff(error))
        return TRUE;  // nothing to show
    if (!self->everShown_)
        return FALSE;  // the pop-up catcher's: nobody sees it
    // A form that failed is sent again from the page's 重试 only once the user says so.
    bool form = !self->lastBody_.empty() && uri && self->lastAddress_ == uri;
    self->failedForm_ = form ? self->lastBody_ : RequestBody();
    self->failedFormAddress_ = form ? uri : "";
    ShowErrorPage(view, uri, unanswered ? kReasonNoAnswer : FailureReason(error));
    return TRUE;
}

// Stopped, the load fails as called off; the flag says why. A load the end of its web process
// cut short is no longer the view's.
void WebKitControl::NoAnswer() {
    if (!webkit_web_view_is_loading(view_))
        return;
    unanswered_ = true;
    webkit_web_view_stop_loading(view_);
}

void WebKitControl::Mapped(GtkWidget*, WebKitControl* self) {
    self->everShown_ = true;
}

// A navigation within the document (an anchor) changes the address and loads nothing: the one
// the pane announced is over.
void WebKitControl::UriChanged(WebKitWebView* view, GParamSpec*, WebKitControl* self) {
    if (self->announced_ && !webkit_web_view_is_loading(view))
        self->NavigationEndedWithoutLoad();
}

// The engine's own leave-page sheet tells us nothing of the answer, and speaks English; the
// other kinds of dialog are the engine's.
gboolean WebKitControl::ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog,
                                     WebKitControl* self) {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        return FALSE;
    self->leaveQuestion_ = std::make_unique<LeavePageQuestion>(self->Window(), dialog, [self] {
        self->watch_.Answered();  // the page stays: there is no load to wait for
        if (self->announced_)
            self->NavigationEndedWithoutLoad();
    });
    return TRUE;
}

void WebKitControl::NavigationEndedWithoutLoad() {
    announced_ = false;
    frames_.ExpectNothing();
    events_.DownloadComplete();
}

GtkWidget* WebKitControl::Create(WebKitWebView* view, WebKitNavigationAction* action,
                                 WebKitControl* self) {
    DispatchPtr target;
    bool cancel = false;
    self->events_.NewWindow(target, cancel);
    if (cancel)
        return nullptr;
    if (!target) {
        // No window of ours: the page's script gets none (window.open gives null).
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string url = uri ? uri : "";
        bool gesture = webkit_navigation_action_is_user_gesture(action);
        if (MayOpenInUserBrowser(url, gesture, self->unusedPress_)) {
            self->unusedPress_ = false;
            OpenInUserBrowser(url, GTK_WIDGET(view));
        }
        return nullptr;
    }
    auto* control = dynamic_cast<WebKitControl*>(&target->Control());
    if (!control)
        return nullptr;  // not a pane of this engine: no window
    return GTK_WIDGET(control->TakeNewWindow(view));
}

gboolean WebKitControl::UserInput(GtkWidget*, GdkEvent* event, WebKitControl* self) {
    self->lastGesture_ = g_get_monotonic_time();
    // A double click's extra press events are no second click.
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS)
        self->unusedPress_ = true;
    if (event->type == GDK_KEY_PRESS) {
        if (self->keys_.KeyPressed(event->key))
            return TRUE;  // a page key: the page never sees it
        self->keys_.PassedToPage(event->key);
    }
    return FALSE;  // the page gets it as usual
}

gboolean WebKitControl::Scrolled(GtkWidget*, GdkEventScroll* event, WebKitControl* self) {
    return self->keys_.Scrolled(*event);
}

gboolean WebKitControl::RunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                       WebKitControl* self) {
    if (FileDialogOpen()) {  // one dialog at a time
        webkit_file_chooser_request_cancel(request);
        return TRUE;
    }
    g_object_ref(request);
    auto chosen = [self, request](const std::vector<std::string>& paths) {
        if (paths.empty()) {
            webkit_file_chooser_request_cancel(request);
        } else {
            std::vector<const char*> files;
            for (const std::string& path : paths)
                files.push_back(path.c_str());
            files.push_back(nullptr);
            webkit_file_chooser_request_select_files(request, files.data());
        }
        g_object_unref(request);
        self->upload_.reset();
    };
    self->upload_ = std::make_unique<OpenDialog>(
        self->Window(), webkit_file_chooser_request_get_select_multiple(request), chosen);
    std::vector<std::string> types;
    if (const gchar* const* mimeTypes = webkit_file_chooser_request_get_mime_types(request)) {
        for (const gchar* const* type = mimeTypes; *type; ++type)
            types.emplace_back(*type);
    }
    self->upload_->LimitTo(types);
    return TRUE;
}

void WebKitControl::ResponsiveChanged(GObject* view, GParamSpec*, WebKitControl* self) {
    self->watch_.ResponsiveChanged(
        webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view)));
}

void WebKitControl::ProcessTerminated(WebKitWebView* view,
                                      WebKitWebProcessTerminationReason reason,
                                      WebKitControl* self) {
    // The engine finishes no load of a process that is gone: the pane's events do. An error
    // page of ours cut short by it is over too, or it would mute the next load's events.
    LoadOrder::Settled(view);
    self->silence_.Stop();
    self->signInHolds_ = false;
    self->unanswered_ = false;
    self->errorPage_ = ErrorPageLoad::kNone;
    self->leaveQuestion_.reset();  // the page that asked is gone
    bool wasLoading = std::exchange(self->loading_, false);
    bool frameWasLoading = self->frames_.Forget();
    if (wasLoading || frameWasLoading)
        self->events_.DownloadComplete();
    // The memory watch ends a process with a signal, which the engine reports as a crash.
    if (reason == WEBKIT_WEB_PROCESS_CRASHED && WebProcessEndedForMemory())
        reason = WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
    self->watch_.ProcessEnded(TerminationReason(reason),
                              wasLoading && reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
}

void WebKitControl::EndProcess() {
    webkit_web_view_terminate_web_process(view_);
}

std::string WebKitControl::ShownAddress() const {
    if (!view_ || !visible_ || address_.empty() || address_ == "about:blank")
        return {};
    return address_;
}

void WebKitControl::Reload(const std::string& address) {
    webkit_web_view_load_uri(view_, address.c_str());
}

void WebKitControl::ShowError(const std::string& address, const std::string& reason) {
    ShowErrorPage(view_, address, reason);
}

}  // namespace browser
