// The right-click guard: which messages it catches, for which targets, and what it shows.
#include <gtk/gtk.h>

#include "app/shared/process_state.h"
#include "handlers_fixture.h"
#include "host_settings.h"
#include "toolkit/messages.h"

namespace {

// Hands messages straight to the form's ApplicationEvents1Message and judges the guard by two
// results: whether it set handled, and which message boxes appeared meanwhile. Targets are bare
// GDK windows from ChildOf placed inside the panes, so no real page or pointer input is needed.
// The tests vary target and message separately, then look at the notice, at a press made while the
// notice is open, and at what a passed press does to Form2.
class GuardTest : public ShownFormTest {
protected:
    // Runs the guard on one message, answering any box it shows. True when it handled it.
    bool Guard(unsigned message, tk::HWND target, std::vector<ShownBox>* shown = nullptr) {
        tk::TMsg msg;
        msg.hwnd = target;
        msg.message = message;
        bool handled = false;
        // Must exist before the handler runs: the notice opens and is answered within that call,
        // and it is the watcher's timer that answers it.
        MessageBoxWatcher watcher;
        form_->ApplicationEvents1Message(msg, handled);
        // Copied out here because Shown() refers to a list that dies with the watcher.
        if (shown)
            *shown = watcher.Shown();
        return handled;
    }
};

TEST_F(GuardTest, CatchesRightPressesInsideTheVisiblePanesOnly) {
    tk::HWND formWindow = form_->Handle();
    // A target counts only when it lies below one of three panes, at whatever depth. The pane's
    // own window passes, and so does a child of w2.
    const struct {
        const char* name;
        tk::HWND target;
        bool caught;
    } targets[] = {
        {"page inside w_show", ChildOf(form_->w_show->Handle()), true},
        {"page inside w", ChildOf(form_->w->Handle()), true},
        {"page inside w_company", ChildOf(form_->w_company->Handle()), true},
        {"deeper inside w", ChildOf(ChildOf(form_->w->Handle())), true},
        {"the pane's own window", form_->w->Handle(), false},
        {"the background, zones and labels", formWindow, false},
        {"the side panel's own surface", form_->p_right->Handle(), false},
        {"page inside w2", ChildOf(form_->w2->Handle()), false},
        {"no window", nullptr, false},
    };
    const unsigned caughtMessages[] = {tk::WM_RBUTTONDOWN, tk::WM_RBUTTONDBLCLK};
    for (const auto& target : targets) {
        for (unsigned message : caughtMessages) {
            std::vector<ShownBox> shown;
            EXPECT_EQ(Guard(message, target.target, &shown), target.caught)
                << target.name << ", message " << message;
            // Compares the box count as well, so a caught press must show exactly one notice and a
            // passed press none.
            EXPECT_EQ(shown.size(), target.caught ? 1u : 0u) << target.name;
        }
    }
}

TEST_F(GuardTest, PassesEveryOtherMessageEvenInsideAPane) {
    // This page is a target the guard catches for a right press, so the message type alone can
    // explain why these pass. The right button's release and the context menu message are among
    // them.
    tk::HWND page = ChildOf(form_->w->Handle());
    const unsigned passed[] = {tk::WM_RBUTTONUP,     tk::WM_CONTEXTMENU,   tk::WM_KEYDOWN,
                               tk::WM_KEYUP,         tk::WM_LBUTTONDOWN,   tk::WM_LBUTTONDBLCLK,
                               tk::WM_MBUTTONDOWN,   tk::WM_MBUTTONDBLCLK, tk::WM_MOUSEMOVE,
                               tk::WM_PAINT,         tk::WM_NULL};
    for (unsigned message : passed) {
        std::vector<ShownBox> shown;
        EXPECT_FALSE(Guard(message, page, &shown)) << "message " << message;
        EXPECT_TRUE(shown.empty()) << "message " << message;
    }
}

TEST_F(GuardTest, TheNoticeNamesThePublicSiteUnderTheApplicationTitle) {
    std::vector<ShownBox> shown;
    ASSERT_TRUE(Guard(tk::WM_RBUTTONDOWN, ChildOf(form_->w_show->Handle()), &shown));
    // Stops the test here unless there is exactly one box, since the lines below index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, kApplicationTitle);
    EXPECT_EQ(shown[0].text, std::string("Tandrel网络：") + app::kPublicSiteHost);
    EXPECT_FALSE(shown[0].hasIcon);
}

TEST_F(GuardTest, APressOnTheNoticeItselfPasses) {
    // Starts as true so that the last check fails if the callback never runs; the callback sets it
    // to false just before asking the handler.
    bool handledOnBox = true;
    tk::TMsg press;
    press.message = tk::WM_RBUTTONDOWN;
    press.hwnd = ChildOf(form_->w->Handle());
    bool handled = false;
    // The callback runs from the watcher's timer while the outer handler call is still waiting on
    // its box, so the handler is entered a second time, now with the box's own window as target.
    MessageBoxWatcher watcher([&](tk::HWND box) {
        tk::TMsg onBox;
        onBox.message = tk::WM_RBUTTONDOWN;
        onBox.hwnd = box;
        handledOnBox = false;
        form_->ApplicationEvents1Message(onBox, handledOnBox);
    });
    form_->ApplicationEvents1Message(press, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(handledOnBox);
}

TEST_F(GuardTest, TheFirstPressOutsideThePanesCreatesTheSecondWindowsHiddenWindows) {
    // Establishes the starting state: without it, a window created earlier would make the later
    // check pass for nothing.
    EXPECT_FALSE(Form2->web->HandleAllocated());
    Guard(tk::WM_RBUTTONDOWN, ChildOf(form_->w->Handle()));
    EXPECT_FALSE(Form2->web->HandleAllocated()) << "a press in a pane stops at that pane";

    // The form's own window lies in no pane, so this press is passed on, and it is the one that
    // leaves web with a native window.
    EXPECT_FALSE(Guard(tk::WM_RBUTTONDOWN, form_->Handle()));
    // Comes before the Handle() call below, so that the window examined there is one the press had
    // already created.
    ASSERT_TRUE(Form2->web->HandleAllocated());
    EXPECT_FALSE(gdk_window_is_visible(Form2->web->Handle()));
    EXPECT_FALSE(Form2->Visible());
    // Find only looks a control up and gives null when there is none.
    EXPECT_EQ(controls_.Find(*Form2->web), nullptr) << "nothing is loaded into web";
}

}  // namespace
