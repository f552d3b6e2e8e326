// Fixture for the main window's handlers: the real TForm1 and TForm2, built from their real
// descriptions, with a scripted stand-in behind every browser pane.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "tests/support/scripted_web_control.h"
#include "secondary_window/form2.h"
#include "toolkit/application.h"

// The addresses the handlers are expected to ask for: "http://" + a host setting + the path.
std::string PortalAddress(const char* path);
std::string PublicSiteAddress(const char* path);
// The status line's text before the main pane's first event.
std::string InitialStatus();

// What a message box showed, as a person would read it.
struct ShownBox {
    std::string caption;
    std::string text;
    bool hasIcon = false;
};

// Answers every message box that opens while it lives (with OK) and remembers what it showed.
class MessageBoxWatcher {
public:
    // `whileShown` runs with each box's native window before the box is answered.
    explicit MessageBoxWatcher(std::function<void(tk::HWND box)> whileShown = {});
    ~MessageBoxWatcher();
    const std::vector<ShownBox>& Shown() const { return shown_; }

private:
    static int Poll(void* self);
    unsigned source_;
    std::function<void(tk::HWND box)> whileShown_;
    std::vector<ShownBox> shown_;
};

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    browser::ScriptedWebControl& Control(TWebBrowser* pane) { return controls_.Of(*pane); }
    // The stand-in's calls of one pane so far, without making a control for it.
    std::vector<std::string> Calls(TWebBrowser* pane) const;
    // Runs the main loop until nothing is pending.
    void Flush();

    browser::ScriptedWebControls controls_;  // installed before the forms make their panes
    std::unique_ptr<tk::TApplication> application_;
    TForm1* form_ = nullptr;
};

// The main window shown, with windows of the test's own inside its panes, standing for a page's
// own windows there: what messages aimed at a page are sent to.
class ShownFormTest : public HandlersTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window inside `parent`, gone at the end of the test.
    tk::HWND ChildOf(tk::HWND parent);

private:
    std::vector<GdkWindow*> children_;
};
