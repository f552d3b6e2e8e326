// WebControl: the engine behind a browser pane; WebKitGTK in the program, a stand-in in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/dispatch.h"
#include "browser/request_body.h"

namespace browser {

class TWebBrowser;

// What a control reports to its pane, which relays it to the pane's event handlers.
class WebControlEvents {
public:
    virtual ~WebControlEvents() = default;
    virtual void BeforeNavigate(std::string& url, int& flags, std::string& targetFrameName,
                                RequestBody& postData, std::string& headers,
                                bool& cancel) = 0;
    virtual void NewWindow(DispatchPtr& target, bool& cancel) = 0;
    virtual void DownloadBegin() = 0;
    virtual void DownloadComplete() = 0;
};

class WebControl {
public:
    virtual ~WebControl() = default;
    // Each returns at once; a refusal throws tk::Error carrying a description. A body is one
    // this kind of control raised in BeforeNavigate; it is sent to `url`. `headers` are
    // "Name: value" lines, as BeforeNavigate raises them, sent with the request.
    virtual void Navigate(const std::string& url, const RequestBody& body,
                          const std::string& headers) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void SetVisible(bool visible) = 0;
    // The pane's place or visibility changed.
    virtual void PaneChanged() = 0;
};

// Makes the control of a pane. The program uses WebKitGTK; tests may install their own.
using WebControlFactory =
    std::function<std::unique_ptr<WebControl>(TWebBrowser& pane, WebControlEvents& events)>;
void SetWebControlFactory(WebControlFactory factory);  // empty: back to WebKitGTK

}  // namespace browser
