// The mouse's back and forward buttons: on the main pane's page they run the back and forward
// zones' commands and are dropped; anywhere else they pass.
#include <gtk/gtk.h>

#include "handlers_fixture.h"
#include "toolkit/messages.h"

namespace {

// Builds X button messages by hand, gives them to ApplicationEvents2Message, and compares both the
// handled flag and the calls recorded by the main pane's scripted control. The two are checked
// apart because a message can be swallowed without running a command.
class PaneButtonsTest : public ShownFormTest {
protected:
    bool Deliver(unsigned message, unsigned xButton, tk::HWND target) {
        tk::TMsg msg;
        msg.hwnd = target;
        msg.message = message;
        // The button number travels in the high word: 3 becomes 0x30000. The cast widens it before
        // the shift.
        msg.wParam = std::uintptr_t(xButton) << 16;
        bool handled = false;
        form_->ApplicationEvents2Message(msg, handled);
        // Lets work queued by the command finish before the caller reads the pane's calls.
        Flush();
        return handled;
    }
};

TEST_F(PaneButtonsTest, BackAndForwardOnTheMainPaneRunTheZonesCommands) {
    using namespace tk;
    const HWND mainPage = ChildOf(form_->w->Handle());
    // Only a press of the first or second X button runs a command. Release, double click and
    // button 3 on the main page are handled with no call, and elsewhere nothing is handled.
    const struct {
        const char* name;
        unsigned message, xButton;
        HWND target;
        bool handled;
        std::vector<std::string> calls;  // of the main pane
    } cases[] = {
        {"back", WM_XBUTTONDOWN, XBUTTON1, mainPage, true, {"GoBack"}},
        {"forward", WM_XBUTTONDOWN, XBUTTON2, mainPage, true, {"GoForward"}},
        {"release", WM_XBUTTONUP, XBUTTON1, mainPage, true, {}},
        {"double click", WM_XBUTTONDBLCLK, XBUTTON2, mainPage, true, {}},
        {"side panel", WM_XBUTTONDOWN, XBUTTON1, ChildOf(form_->w_company->Handle()), false, {}},
        {"start page", WM_XBUTTONDOWN, XBUTTON1, ChildOf(form_->w_show->Handle()), false, {}},
        {"main window", WM_XBUTTONDOWN, XBUTTON1, form_->Handle(), false, {}},
        {"left button", WM_LBUTTONDOWN, 0, mainPage, false, {}},
        {"other X button", WM_XBUTTONDOWN, 3, mainPage, true, {}},
    };
    for (const auto& c : cases) {
        // Clears the previous row's calls, so each row is compared with its own alone.
        Control(form_->w).ClearCalls();
        EXPECT_EQ(Deliver(c.message, c.xButton, c.target), c.handled) << c.name;
        EXPECT_EQ(Calls(form_->w), c.calls) << c.name;
    }
}

TEST_F(PaneButtonsTest, ARefusalIsSwallowedAsTheZonesIs) {
    Control(form_->w).RefuseAll("no page to go to");
    // Spans both presses: a box opened by either would be answered and recorded, failing the last
    // check instead of blocking the test.
    MessageBoxWatcher watcher;
    EXPECT_TRUE(Deliver(tk::WM_XBUTTONDOWN, tk::XBUTTON1, ChildOf(form_->w->Handle())));
    EXPECT_TRUE(Deliver(tk::WM_XBUTTONDOWN, tk::XBUTTON2, ChildOf(form_->w->Handle())));
    // Refused calls are still recorded, with a suffix, which proves that both commands were tried,
    // in order.
    EXPECT_EQ(Calls(form_->w),
              (std::vector<std::string>{"GoBack (refused)", "GoForward (refused)"}));
    EXPECT_TRUE(watcher.Shown().empty());
}

}  // namespace
