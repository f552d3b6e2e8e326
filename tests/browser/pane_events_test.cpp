// The pane's side of the control: events reach the handlers by reference, the dispatch object,
// refusals, and the event boundary. Driven through the scripted stand-in, no page needed.
#include <gmock/gmock.h>

#include "tests/browser/pane_fixture.h"
#include "tests/support/scripted_web_control.h"
#include "toolkit/types.h"

namespace browser_test {
namespace {

using browser::ScriptedWebControl;
using browser::ScriptedWebControls;
using ::testing::ElementsAre;

// Puts two panes on a form that is never shown, fires scripted events at their controls, and
// checks what the handlers received, what they left in their arguments and which calls the
// controls recorded. A test binds handlers on a pane, gets that pane's control through `controls`,
// raises an event and compares the result. The dispatch object from Application() links the two
// sides: a handler gives one as a new window's target, and the scripted side maps it back to a
// control. Controls come into being on first request, so the order of Find, Of and Application
// matters.
class PaneEventsTest : public ::testing::Test {
protected:
    PaneEventsTest() : form(std::make_unique<tk::TForm>(nullptr)) {
        w = new TWebBrowser(form.get());
        w->SetName("w");
        w->SetParent(form.get());
        w2 = new TWebBrowser(form.get());
        w2->SetName("w2");
        w2->SetParent(form.get());
    }

    ScriptedWebControls controls;  // installed before the panes make their controls
    // Declared after `controls` and so destroyed before it: the panes created with this form as
    // owner go while the scripted controls are still installed.
    std::unique_ptr<tk::TForm> form;
    // Plain pointers to panes the form owns; a test that deletes one itself also sets the pointer
    // to null.
    TWebBrowser* w = nullptr;
    TWebBrowser* w2 = nullptr;
};

TEST_F(PaneEventsTest, WhatHandlersWriteIsWhatTheControlReads) {
    // The expected values are the arguments of RaiseBeforeNavigate below, which takes address,
    // body, frame, while the handler gets the frame before the body.
    w->OnBeforeNavigate2 = [&](tk::TObject* sender, const DispatchPtr& pDisp, std::string& url,
                               int&, std::string& frame, browser::RequestBody& postData,
                               std::string&, bool& cancel) {
        EXPECT_EQ(sender, w);
        EXPECT_EQ(pDisp, w->Application());
        EXPECT_EQ(url, "http://127.0.0.1/a");
        EXPECT_EQ(frame, "_blank");
        EXPECT_EQ(ScriptedWebControl::BytesOf(postData), "x=1");
        cancel = true;
    };
    w->OnNewWindow2 = [&](tk::TObject* sender, DispatchPtr& ppDisp, bool&) {
        EXPECT_EQ(sender, w);
        ppDisp = w2->Application();
        // Called from inside w's event, yet it must land on w2's control; the last check of this
        // test looks for it there.
        ppDisp->SetVisible(false);
    };
    ScriptedWebControl& control = controls.Of(*w);

    EXPECT_TRUE(control.RaiseBeforeNavigate("http://127.0.0.1/a", "x=1", "_blank").cancel);
    ScriptedWebControl::NewWindowResult window = control.RaiseNewWindow();
    EXPECT_EQ(window.target, w2->Application());
    EXPECT_FALSE(window.cancel);
    // Compares addresses, so the target has to lead to the very control w2 uses, not to an equal
    // one.
    EXPECT_EQ(&ScriptedWebControls::Of(window.target), controls.Find(*w2));
    EXPECT_THAT(controls.Find("w2")->Calls(), ElementsAre("SetVisible false"));
}

TEST_F(PaneEventsTest, OneDispatchObjectPerPane) {
    // Has to come before the first Application(), which makes the control. Find only looks and
    // gives null when there is none.
    EXPECT_EQ(controls.Find(*w), nullptr) << "a control before anything asked for it";
    DispatchPtr dispatch = w->Application();
    EXPECT_NE(controls.Find(*w), nullptr);
    EXPECT_EQ(w->Application(), dispatch);
    EXPECT_NE(w2->Application(), dispatch);
    EXPECT_EQ(&dispatch->Control(), controls.Find(*w));
}

// A dispatch object kept after its pane is gone refuses every call with a clear error, also
// when a handler hands it over as the new window's place.
TEST_F(PaneEventsTest, ADispatchObjectKeptAfterItsPaneIsGoneRefusesWithAClearError) {
    // Compared with EXPECT_STREQ, so the wording is part of what the test fixes.
    constexpr char kGone[] = "The browser pane this object belonged to no longer exists.";
    DispatchPtr kept = w2->Application();
    delete w2;
    w2 = nullptr;
    // Each call gets its own try block through this table, so one that is not refused does not
    // keep the others from being tried.
    struct Call {
        const char* what;
        std::function<void()> call;
    };
    const Call calls[] = {
        {"SetVisible", [&] { kept->SetVisible(false); }},
        {"Control", [&] { kept->Control(); }},
        {"OpenNewWindow into it", [&] { controls.Of(*w).OpenNewWindow("http://127.0.0.1/p"); }},
    };
    // Serves the third entry: OpenNewWindow on w asks this handler for a target, gets the dead
    // pane's object, and the refusal has to come back out to the caller.
    w->OnNewWindow2 = [&](tk::TObject*, DispatchPtr& ppDisp, bool&) { ppDisp = kept; };
    for (const Call& c : calls) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " was not refused";
        } catch (const tk::Error& error) {
            EXPECT_STREQ(error.what(), kGone) << c.what;
        }
    }
    // The other pane's own object goes on.
    w->Application()->SetVisible(false);
    // ElementsAre takes the whole list, so this also shows that the refused OpenNewWindow left no
    // call on w's control.
    EXPECT_THAT(controls.Find(*w)->Calls(), ElementsAre("SetVisible false"));
}

TEST_F(PaneEventsTest, EventsWithoutHandlersLeaveTheArgumentsAlone) {
    ScriptedWebControl& control = controls.Of(*w2);
    auto navigation = control.RaiseBeforeNavigate("http://127.0.0.1/b");
    EXPECT_FALSE(navigation.cancel);
    EXPECT_EQ(navigation.url, "http://127.0.0.1/b");
    // The start values are given explicitly, so that getting null and false back means nobody
    // touched them.
    auto window = control.RaiseNewWindow(nullptr, false);
    EXPECT_EQ(window.target, nullptr);
    EXPECT_FALSE(window.cancel);
    // These two events carry nothing to compare. The test is that raising them with no handler
    // bound throws nothing.
    control.RaiseDownloadBegin();
    control.RaiseDownloadComplete();
}

TEST_F(PaneEventsTest, RefusalsReachTheCallerWithTheirDescription) {
    controls.Of(*w).RefuseNext("There is no earlier page.");
    try {
        w->GoBack();
        ADD_FAILURE() << "GoBack was not refused";
    } catch (const tk::Error& error) {
        EXPECT_STREQ(error.what(), "There is no earlier page.");
    }
    // RefuseNext covers a single call, so the second GoBack goes through; RefuseAll below holds
    // until AcceptAll.
    w->GoBack();
    controls.Of(*w).RefuseAll("refused");
    EXPECT_THROW(w->Navigate("http://127.0.0.1/"), tk::Error);
    EXPECT_THROW(w->Refresh(), tk::Error);
    controls.Of(*w).AcceptAll();
    w->GoForward();
    // Refused calls are in the journal too, marked as such, which is why GoBack appears twice.
    EXPECT_THAT(controls.Journal(),
                ElementsAre("w.GoBack (refused)", "w.GoBack", "w.Navigate http://127.0.0.1/ (refused)",
                            "w.Refresh (refused)", "w.GoForward"));
}

// A failing handler ends at the event boundary: the error report, values written stay, and
// the pane goes on raising events.
TEST_F(PaneEventsTest, AnErrorInAHandlerStopsAtTheEventBoundary) {
    int completions = 0;
    w->OnBeforeNavigate2 = [](tk::TObject*, const DispatchPtr&, std::string&, int&, std::string&,
                              browser::RequestBody&, std::string&, bool& cancel) {
        // Written before the throw on purpose: the raise below must still report the cancel.
        cancel = true;
        throw tk::Error("before-navigate failed");
    };
    w->OnNewWindow2 = [&](tk::TObject*, DispatchPtr& ppDisp, bool&) {
        ppDisp = w2->Application();
        // Not a tk::Error, so the boundary has to stop other standard exceptions as well.
        throw std::runtime_error("new-window failed");
    };
    w->OnDownloadComplete = [&](tk::TObject*) { ++completions; };
    // Must exist before the first raise, since its timer answers the boxes that report the errors.
    MessageBoxCloser boxes;
    ScriptedWebControl& control = controls.Of(*w);

    EXPECT_TRUE(control.RaiseBeforeNavigate("http://127.0.0.1/c").cancel);
    EXPECT_EQ(control.RaiseNewWindow().target, w2->Application());
    control.RaiseDownloadComplete();

    EXPECT_THAT(boxes.Texts(), ElementsAre("before-navigate failed", "new-window failed"));
    EXPECT_EQ(completions, 1);
}

// The stand-in's own shortcut for the pop-up chain of the real control.
TEST_F(PaneEventsTest, OpenNewWindowRaisesBeforeNavigateInTheTargetPane) {
    std::vector<std::string> seen;
    w->OnNewWindow2 = [&](tk::TObject*, DispatchPtr& ppDisp, bool&) { ppDisp = w2->Application(); };
    w2->OnBeforeNavigate2 = [&](tk::TObject* sender, const DispatchPtr&, std::string& url, int&,
                                std::string&, browser::RequestBody&, std::string&, bool&) {
        EXPECT_EQ(sender, w2);
        seen.push_back(url);
    };
    // The address passes through both handlers' panes: w is asked for a target and names w2, then
    // w2 gets BeforeNavigate with the same address, and w2's control is returned.
    ScriptedWebControl* target = controls.Of(*w).OpenNewWindow("http://127.0.0.1/popup");
    EXPECT_EQ(target, controls.Find(*w2));
    EXPECT_THAT(seen, ElementsAre("http://127.0.0.1/popup"));

    // This handler leaves ppDisp alone, so there is no target: the result is null and `seen` keeps
    // its single entry.
    w->OnNewWindow2 = [](tk::TObject*, DispatchPtr&, bool&) {};
    EXPECT_EQ(controls.Of(*w).OpenNewWindow("http://127.0.0.1/second"), nullptr);
    EXPECT_THAT(seen, ElementsAre("http://127.0.0.1/popup"));
}

}  // namespace
}  // namespace browser_test
