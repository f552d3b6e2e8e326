// ScriptedWebControl: a stand-in for a pane's web control in unit tests. It records the calls
// it gets, raises events on demand and can be told to refuse, so the real forms can run with
// their real handlers and no page.
//
// Start here: a ScriptedWebControls object installs the stand-in for every pane that makes
// its control while the object lives (a pane makes it at its first Navigate, GoBack,
// GoForward, Refresh or Application()); Of(pane) finds a pane's stand-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/web_browser.h"
#include "browser/web_control.h"

namespace browser {

class ScriptedWebControl : public WebControl {
public:
    struct Journal;
    ScriptedWebControl(TWebBrowser& pane, WebControlEvents& events,
                       std::shared_ptr<Journal> journal);
    ~ScriptedWebControl() override;

    // Calls are recorded as "Navigate <url>" ("Navigate <url> posting <body>" with a body,
    // and " with <headers>" after it with headers),
    // "GoBack", "GoForward", "Refresh", "SetVisible true" and "SetVisible false"; a refused
    // one gets " (refused)" appended and throws tk::Error with the description it was told.
    void Navigate(const std::string& url, const RequestBody& body,
                  const std::string& headers) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void SetVisible(bool visible) override;
    void PaneChanged() override {}

    TWebBrowser& Pane() const { return pane_; }
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    bool Visible() const { return visible_; }  // what SetVisible said last; true at first

    // Refuses the next call only, or every call until AcceptAll.
    void RefuseNext(std::string description = "The control refused the call.");
    void RefuseAll(std::string description = "The control refused the call.");
    void AcceptAll();

    // Events, raised through the pane to its handlers as the real control raises them.
    struct BeforeNavigateResult {
        bool cancel = false;
        std::string url;  // what the handlers left in the by-reference arguments
        RequestBody postData;
    };
    // A body as a stand-in raises it, and the bytes in one ("" for none).
    static RequestBody Body(const std::string& bytes);
    static std::string BytesOf(const RequestBody& body);
    BeforeNavigateResult RaiseBeforeNavigate(const std::string& url,
                                             const std::string& postData = {},
                                             std::string targetFrameName = {},
                                             std::string headers = {});
    struct NewWindowResult {
        DispatchPtr target;  // what the handlers stored into ppDisp
        bool cancel = false;
    };
    NewWindowResult RaiseNewWindow(DispatchPtr target = nullptr, bool cancel = false);
    void RaiseDownloadBegin();
    void RaiseDownloadComplete();

    // A page's new window as the real control runs it: NewWindow; then, when a handler stored
    // the dispatch of a pane with a stand-in and did not cancel, that pane raises
    // BeforeNavigate for `url`. Returns that pane's stand-in, or nullptr.
    ScriptedWebControl* OpenNewWindow(const std::string& url, const std::string& postData = {});

private:
    void Record(std::string call);

    TWebBrowser& pane_;
    WebControlEvents& events_;
    std::shared_ptr<Journal> journal_;
    std::vector<std::string> calls_;
    bool visible_ = true;
    bool refuseAll_ = false;
    bool refuseNext_ = false;
    std::string refusal_;
};

class ScriptedWebControls {
public:
    ScriptedWebControls();   // installs the stand-in's factory
    ~ScriptedWebControls();  // back to WebKitGTK
    ScriptedWebControls(const ScriptedWebControls&) = delete;
    ScriptedWebControls& operator=(const ScriptedWebControls&) = delete;

    // nullptr while the pane has made no control.
    ScriptedWebControl* Find(const TWebBrowser& pane) const;
    ScriptedWebControl* Find(const std::string& paneName) const;
    // The pane's stand-in, made through pane.Application() if it has none yet.
    ScriptedWebControl& Of(TWebBrowser& pane);
    // The stand-in a dispatch object belongs to; throws std::logic_error if it is not one.
    static ScriptedWebControl& Of(const DispatchPtr& dispatch);

    // Every pane's calls in order, each as "<pane name>.<call>", e.g. "w.Navigate http://…".
    const std::vector<std::string>& Journal() const;
    void ClearJournal();

private:
    std::shared_ptr<ScriptedWebControl::Journal> journal_;
};

}  // namespace browser
