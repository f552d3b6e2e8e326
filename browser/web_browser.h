// TWebBrowser: a windowed pane that hosts one web control and raises its events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/dispatch.h"
#include "browser/request_body.h"
#include "toolkit/win_control.h"

namespace browser {

class WebControl;

// Raised before each navigation. By reference, as the control passes them: what a handler
// writes (Cancel := true stops the navigation) is what the control reads.
using TWebBrowserBeforeNavigate2 = std::function<void(
    tk::TObject* Sender, const DispatchPtr& pDisp, std::string& URL, int& Flags,
    std::string& TargetFrameName, RequestBody& PostData, std::string& Headers,
    bool& Cancel)>;
// Raised when a page asks for a new window. A handler may store another pane's dispatch
// object into ppDisp: the new window's content then loads in that pane.
using TWebBrowserNewWindow2 =
    std::function<void(tk::TObject* Sender, DispatchPtr& ppDisp, bool& Cancel)>;

class TWebBrowser : public tk::TWinControl {
public:
    explicit TWebBrowser(tk::TComponent* owner);
    ~TWebBrowser() override;

    // Each returns at once; a refusal throws tk::Error with the control's description.
    // Navigate sends `postData` when given: a body another pane raised in OnBeforeNavigate2;
    // and `headers`, "Name: value" lines as OnBeforeNavigate2 raises them.
    void Navigate(const std::string& url, const RequestBody& postData = {},
                  const std::string& headers = {});
    void GoBack();
    void GoForward();
    void Refresh();

    // The pane's automation object; asking for it completes the control's set-up.
    DispatchPtr Application();

    TWebBrowserBeforeNavigate2 OnBeforeNavigate2;
    TWebBrowserNewWindow2 OnNewWindow2;
    tk::TNotifyEvent OnDownloadBegin;
    tk::TNotifyEvent OnDownloadComplete;

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;

private:
    class Events;
    WebControl& Control();  // created on first use

    std::unique_ptr<Events> events_;  // relays the control's events to the handlers above
    std::shared_ptr<WebControl> control_;  // shared with nobody: dispatch objects hold it weakly
    DispatchPtr dispatch_;
};

}  // namespace browser
