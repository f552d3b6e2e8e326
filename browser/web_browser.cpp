// TWebBrowser: a windowed pane that hosts one web control and raises its events.
#include "browser/web_browser.h"

#include "browser/control_factory.h"
#include "browser/engine.h"
#include "browser/web_address.h"
#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// An error leaving a handler stops at the toolkit's boundary, and the control goes on. Each
// handler runs from a copy, so one that replaces itself keeps running.
template <class Handler, class... Args>
void RaiseEvent(const Handler& handler, Args&&... args) {
    if (Handler running = handler)
        tk::Guard([&] { running(std::forward<Args>(args)...); });
}

}  // namespace

class TWebBrowser::Events : public WebControlEvents {
public:
    explicit Events(TWebBrowser& pane) : pane_(pane) {}

    void BeforeNavigate(std::string& url, int& flags, std::string& targetFrameName,
                        RequestBody& postData, std::string& headers,
                        bool& cancel) override {
        if (pane_.OnBeforeNavigate2)
            RaiseEvent(pane_.OnBeforeNavigate2, &pane_, pane_.Application(), url, flags,
                       targetFrameName, postData, headers, cancel);
    }
    void NewWindow(DispatchPtr& target, bool& cancel) override {
        RaiseEvent(pane_.OnNewWindow2, &pane_, target, cancel);
    }
    void DownloadBegin() override { RaiseEvent(pane_.OnDownloadBegin, &pane_); }
    void DownloadComplete() override { RaiseEvent(pane_.OnDownloadComplete, &pane_); }

private:
    TWebBrowser& pane_;
};

TWebBrowser::TWebBrowser(tk::TComponent* owner)
    : tk::TWinControl(owner), events_(std::make_unique<Events>(*this)) {}

TWebBrowser::~TWebBrowser() {
    ForgetLoads(this);
    // The control goes first: its view lives in this pane's window.
    dispatch_.reset();
    control_.reset();
}

// While the engine's start is held, the load waits for it; an address it cannot take is
// refused at once all the same.
void TWebBrowser::Navigate(const std::string& url, const RequestBody& postData,
                           const std::string& headers) {
    if (std::string problem = AddressProblem(url); !problem.empty())
        throw tk::Error(problem);
    WhenWebProcessStarts(this, [this, url, postData, headers] {
        Control().Navigate(url, postData, headers);
    });
}

void TWebBrowser::GoBack() {
    Control().GoBack();
}

void TWebBrowser::GoForward() {
    Control().GoForward();
}

void TWebBrowser::Refresh() {
    Control().Refresh();
}

DispatchPtr TWebBrowser::Application() {
    if (!dispatch_) {
        Control();  // made on first use
        dispatch_ = std::make_shared<Dispatch>(control_);
    }
    return dispatch_;
}

void TWebBrowser::BoundsChanged() {
    tk::TWinControl::BoundsChanged();
    if (control_)
        control_->PaneChanged();
}

void TWebBrowser::VisibleChanged() {
    tk::TWinControl::VisibleChanged();
    if (control_)
        control_->PaneChanged();
}

WebControl& TWebBrowser::Control() {
    if (!control_)
        control_ = MakeWebControl(*this, *events_);
    return *control_;
}

}  // namespace browser
