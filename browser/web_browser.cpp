// TWebBrowser: a windowed pane that hosts one web control and raises its events.
#include "browser/web_browser.h"

#include <cstdio>

#include "browser/control_factory.h"
#include "toolkit/application.h"

namespace browser {

namespace {

// An error leaving a handler stops here: the toolkit's error report, and the control goes on.
template <class F>
void RaiseEvent(F&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        if (tk::Application)
            tk::Application->HandleException(error);
        else
            std::fprintf(stderr, "tandrel: %s\n", error.what());
    } catch (...) {
        tk::Error error("An event handler failed.");
        if (tk::Application)
            tk::Application->HandleException(error);
        else
            std::fprintf(stderr, "tandrel: %s\n", error.what());
    }
}

}  // namespace

class TWebBrowser::Events : public WebControlEvents {
public:
    explicit Events(TWebBrowser& pane) : pane_(pane) {}

    void BeforeNavigate(std::string& url, int& flags, std::string& targetFrameName,
                        std::vector<unsigned char>& postData, std::string& headers,
                        bool& cancel) override {
        if (pane_.OnBeforeNavigate2)
            RaiseEvent([&] {
                pane_.OnBeforeNavigate2(&pane_, pane_.Application(), url, flags, targetFrameName,
                                        postData, headers, cancel);
            });
    }
    void NewWindow(DispatchPtr& target, bool& cancel) override {
        if (pane_.OnNewWindow2)
            RaiseEvent([&] { pane_.OnNewWindow2(&pane_, target, cancel); });
    }
    void DownloadBegin() override {
        if (pane_.OnDownloadBegin)
            RaiseEvent([&] { pane_.OnDownloadBegin(&pane_); });
    }
    void DownloadComplete() override {
        if (pane_.OnDownloadComplete)
            RaiseEvent([&] { pane_.OnDownloadComplete(&pane_); });
    }

private:
    TWebBrowser& pane_;
};

TWebBrowser::TWebBrowser(tk::TComponent* owner)
    : tk::TWinControl(owner), events_(std::make_unique<Events>(*this)) {}

TWebBrowser::~TWebBrowser() {
    // The control goes first: its view lives in this pane's window.
    dispatch_.reset();
    control_.reset();
}

void TWebBrowser::Navigate(const std::string& url) {
    Control().Navigate(url);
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
    if (!dispatch_)
        dispatch_ = std::make_shared<Dispatch>(Control());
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
