// WebKitControl: a pane's web control on WebKitGTK, one web view at a time inside the pane.
#pragma once

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "browser/file_dialogs.h"
#include "browser/frame_loads.h"
#include "browser/leave_page_question.h"
#include "browser/page_keys.h"
#include "browser/process_watch.h"
#include "browser/request_body.h"
#include "browser/resubmit_question.h"
#include "browser/silence_watch.h"
#include "browser/web_control.h"
#include "toolkit/clock.h"

namespace browser {

class WebKitControl : public WebControl, private WatchedView {
public:
    WebKitControl(TWebBrowser& pane, WebControlEvents& events);
    ~WebKitControl() override;

    void Navigate(const std::string& url, const RequestBody& body,
                  const std::string& headers) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void SetVisible(bool visible) override;
    void PaneChanged() override;

    // Makes the new view that a page of `opener` asked for, shown in this pane in place of
    // the pane's current view; this pane raises the events of its navigations.
    WebKitWebView* TakeNewWindow(WebKitWebView* opener);

    // The control whose pane hosts `view`, if any.
    static WebKitControl* Of(WebKitWebView* view);
    // The pane is on the screen.
    bool Shown() const;
    // Since the user last pressed a mouse button or a key on the pane's page; huge for never.
    double SecondsSinceGesture() const;
    // The window the pane lies in, which the pane's dialogs belong to.
    GtkWindow* Window() const;
    // The view loads the error page next (ShowErrorPage): that load raises no events.
    void ErrorPageComing() { errorPage_ = ErrorPageLoad::kComing; }

    // A load waiting for its answer fails with the error page once no byte has moved for this
    // long (silence_watch.h).
    static constexpr unsigned kNoAnswerMilliseconds = SilenceWatch::kLimitMilliseconds;

private:
    // The view is made on first need, so a pane never used costs no web process.
    WebKitWebView* View();
    void Host(WebKitWebView* view);
    // What the process watch does to the view.
    void EndProcess() override;
    std::string ShownAddress() const override;
    void Reload(const std::string& address) override;
    void ShowError(const std::string& address, const std::string& reason) override;

    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, WebKitControl* self);
    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, WebKitControl* self);
    static gboolean LoadFailed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                               GError* error, WebKitControl* self);
    static void UriChanged(WebKitWebView* view, GParamSpec*, WebKitControl* self);
    static gboolean ScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog,
                                 WebKitControl* self);
    void NavigationEndedWithoutLoad();
    static void Mapped(GtkWidget* view, WebKitControl* self);
    void NoAnswer();
    static gboolean Authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request,
                                 WebKitControl* self);
    static gboolean WatchSignInSheet(gpointer view);
    static void SignInSheetGone(GtkWidget* sheet, WebKitWebView* view);
    static void AuthenticationCancelled(WebKitAuthenticationRequest*, WebKitWebView* view);
    void SignInAnswered();
    // A click on the error page's 重试 after a failed form: asked about first.
    bool AskedToResubmit(WebKitNavigationAction* action, const std::string& url);
    static GtkWidget* Create(WebKitWebView* view, WebKitNavigationAction* action,
                             WebKitControl* self);
    static gboolean UserInput(GtkWidget* view, GdkEvent* event, WebKitControl* self);
    static gboolean Scrolled(GtkWidget* view, GdkEventScroll* event, WebKitControl* self);
    static gboolean RunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                   WebKitControl* self);
    static void ResponsiveChanged(GObject* view, GParamSpec*, WebKitControl* self);
    static void ProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  WebKitControl* self);

    TWebBrowser& pane_;
    WebControlEvents& events_;
    WebKitWebView* view_ = nullptr;
    bool visible_ = true;
    gint64 lastGesture_ = 0;  // monotonic microseconds; 0 for never
    bool everShown_ = false;      // the view has been on the screen: not the pop-up catcher's
    // The error page's load: asked for, then started (the failed load finishes in between).
    enum class ErrorPageLoad { kNone, kComing, kStarted };
    ErrorPageLoad errorPage_ = ErrorPageLoad::kNone;
    SilenceWatch silence_;        // from a request's start until its answer begins
    bool signInHolds_ = false;    // the engine's sign-in sheet holds a waiting request
    bool unanswered_ = false;     // the current load was stopped for want of an answer
    bool unusedPress_ = false;  // a press since the last pop-up sent to the user's browser
    std::unique_ptr<OpenDialog> upload_;
    PageKeys keys_;  // find, zoom, print; the find bar lies in the pane
    // The latest navigation let go, and the failed form the error page shows, if any.
    std::string lastAddress_;
    RequestBody lastBody_;
    std::string failedFormAddress_;
    RequestBody failedForm_;
    std::unique_ptr<Question> resubmit_;
    ProcessWatch watch_{*this};
    bool loading_ = false;  // DownloadBegin raised and DownloadComplete not yet
    bool announced_ = false;  // BeforeNavigate let a navigation go on that has not begun loading
    std::unique_ptr<LeavePageQuestion> leaveQuestion_;
    // A frame's navigation outside a load of the page: a pair of its own, or a DownloadComplete
    // when it stays in the frame's document.
    FrameLoads frames_;
    // The address of the view's latest load: the engine forgets one its process never
    // committed when that process ends, and that is the one to load again.
    std::string address_;
};

}  // namespace browser
