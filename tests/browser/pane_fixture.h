// What the browser tests share: a form with panes like the main window's, a recorder of their
// events, and ways to reach the pages inside them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "browser/web_browser.h"
#include "tests/browser/main_loop.h"
#include "tests/browser/portal.h"
#include "toolkit/form.h"
#include "toolkit/panel.h"

namespace browser_test {

using browser::DispatchPtr;
using browser::TWebBrowser;

// Records pane events as "<pane> BeforeNavigate <url>", "<pane> DownloadBegin",
// "<pane> DownloadComplete" and "<pane> NewWindow".
class EventRecorder {
public:
    // Binds recording handlers to all four events of `pane`; a test may wrap them.
    void Watch(TWebBrowser& pane);
    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines of one pane.
    std::vector<std::string> Of(const TWebBrowser& pane) const;
    bool Has(const std::string& line) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// A shown form with three panes laid out as the main window has them: `w` shown, `other`
// shown beside it, and the pop-up catcher `w2` inside a hidden panel.
class PaneTest : public ::testing::Test {
protected:
    PaneTest();
    ~PaneTest() override;

    // Navigates and runs the loop until the pane's load completed.
    void Load(TWebBrowser& pane, const std::string& url);
    // The number of the pane's DownloadComplete events so far.
    int Completed(const TWebBrowser& pane) const;
    bool WaitForCompleted(const TWebBrowser& pane, int count);

    Portal portal;
    EventRecorder events;
    std::unique_ptr<tk::TForm> form;
    TWebBrowser* w = nullptr;
    TWebBrowser* other = nullptr;
    tk::TPanel* hidden = nullptr;
    TWebBrowser* w2 = nullptr;
};

// What a test does in a pane's OnBeforeNavigate2 besides what is there already (the recorder's
// line): it may change the address, use the body, or cancel.
using BeforeNavigateStep =
    std::function<void(std::string& url, browser::RequestBody& postData, bool& cancel)>;
void AlsoOnBeforeNavigate(TWebBrowser& pane, BeforeNavigateStep step);

// The web views inside a pane's window (the pane hosts at most one).
std::vector<WebKitWebView*> ViewsOf(TWebBrowser& pane);
WebKitWebView* ViewOf(TWebBrowser& pane);  // nullptr when the pane has none
// A left press on the pane's page, as the user's click would bring.
void PressOn(TWebBrowser& pane);
// Runs `script` in the view's page and returns its value as text; fails the test on error.
std::string RunScript(WebKitWebView* view, const std::string& script);
// Top-level windows that are shown.
int ShownToplevels();

}  // namespace browser_test

namespace browser_test {

// Answers every message box that appears while it lives, as a user would with OK, and keeps
// the texts they showed.
class MessageBoxCloser {
public:
    MessageBoxCloser();
    ~MessageBoxCloser();
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    static int Poll(void* self);
    unsigned timer_ = 0;
    std::vector<std::string> texts_;
};

// The web processes running below this process (sandboxed ones sit below bubblewrap).
std::vector<int> WebProcesses();

}  // namespace browser_test
