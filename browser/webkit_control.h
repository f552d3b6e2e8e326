// WebKitControl: a pane's web control on WebKitGTK, one web view at a time inside the pane.
#pragma once

#include <webkit2/webkit2.h>

#include "browser/web_control.h"

namespace browser {

class WebKitControl : public WebControl {
public:
    WebKitControl(TWebBrowser& pane, WebControlEvents& events);
    ~WebKitControl() override;

    void Navigate(const std::string& url) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void SetVisible(bool visible) override;
    void PaneChanged() override;

    // Makes the new view that a page of `opener` asked for, shown in this pane in place of
    // the pane's current view; this pane raises the events of its navigations.
    WebKitWebView* TakeNewWindow(WebKitWebView* opener);

private:
    // The view is made on first need, so a pane never used costs no web process.
    WebKitWebView* View();
    void Host(WebKitWebView* view);

    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, WebKitControl* self);
    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, WebKitControl* self);
    static GtkWidget* Create(WebKitWebView* view, WebKitNavigationAction* action,
                             WebKitControl* self);

    TWebBrowser& pane_;
    WebControlEvents& events_;
    WebKitWebView* view_ = nullptr;
    bool visible_ = true;
};

}  // namespace browser
