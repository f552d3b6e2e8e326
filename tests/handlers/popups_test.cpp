// Pop-ups of the main pane are handed to the hidden pane w2, whose navigations go on to w.
#include "handlers_fixture.h"

namespace {

using PopupsTest = HandlersTest;

// The event is raised with another pane's dispatch already standing in the out-parameter, so the
// test shows that the handler replaces that pointer and releases it, not just that it writes a new
// one.
TEST_F(PopupsTest, NewWindowOfTheMainPaneIsHandedToTheHiddenPane) {
    DispatchPtr w2Dispatch = form_->w2->Application();
    // The local pointers hold references of their own, so the absolute counts mean little. Both
    // counts are taken before the event, and the checks below compare against them.
    const long before = w2Dispatch.use_count();
    DispatchPtr previous = form_->w_show->Application();
    const long previousBefore = previous.use_count();

    auto result = Control(form_->w).RaiseNewWindow(previous);

    EXPECT_EQ(result.target, w2Dispatch);
    EXPECT_FALSE(result.cancel);
    // ppDisp holds one reference more; the reference it held before was released.
    EXPECT_EQ(w2Dispatch.use_count(), before + 1);
    EXPECT_EQ(previous.use_count(), previousBefore);
    // The whole call list is compared, so handing over the pop-up may hide the pane once and do
    // nothing else to it; a navigation here would fail the test.
    EXPECT_EQ(Calls(form_->w2), std::vector<std::string>{"SetVisible false"});
}

// The hidden pane loads nothing itself; the main pane is navigated once for each navigation,
// a posted one with its body. Addresses that are not web addresses go nowhere.
TEST_F(PopupsTest, TheHiddenPaneSendsWebAddressesOnAndLoadsNothingItself) {
    struct Case {
        const char* address;
        const char* body;
        const char* sentOn;  // the main pane's call, or nullptr
    };
    // The later rows include near misses: "http:" and "http:no-host" have the right scheme but no
    // "//" with a host, and "httpx" merely begins like http. The HTTPS row shows that upper case
    // is accepted and passed on unchanged.
    const Case cases[] = {
        {"http://127.0.0.1:8610/a", "", "Navigate http://127.0.0.1:8610/a"},
        {"HTTPS://localhost/b", "", "Navigate HTTPS://localhost/b"},
        {"http://127.0.0.1:8610/echo", "via=form&payload=x",
         "Navigate http://127.0.0.1:8610/echo posting via=form&payload=x"},
        {"file:///etc/passwd", "", nullptr},
        {"data:text/html,<p>x</p>", "", nullptr},
        {"javascript:alert(1)", "", nullptr},
        {"about:blank", "", nullptr},
        {"ftp://127.0.0.1/c", "", nullptr},
        {"http:", "", nullptr},
        {"http:no-host", "", nullptr},
        {"httpx://127.0.0.1/d", "", nullptr},
    };
    auto& w2 = Control(form_->w2);
    for (const Case& c : cases) {
        // The main pane's recorded calls pile up, so they are cleared for each case; otherwise the
        // second case would be compared with the calls of two navigations.
        Control(form_->w).ClearCalls();
        auto result = w2.RaiseBeforeNavigate(c.address, c.body);
        // Cancelling is expected for addresses that are sent on as well, because the hidden pane
        // must not load them a second time.
        EXPECT_TRUE(result.cancel) << c.address;
        std::vector<std::string> expected;
        // With nullptr the expected list stays empty, so a refused address has to cause no call at
        // all on the main pane.
        if (c.sentOn)
            expected.push_back(c.sentOn);
        EXPECT_EQ(Calls(form_->w), expected) << c.address;
    }
    // Unlike those of w, the calls of w2 are not cleared in the loop, so this one check covers all
    // the cases.
    EXPECT_TRUE(Calls(form_->w2).empty()) << "the hidden pane was navigated";
}

// What the hidden pane's request carried goes on with it: the opener's Referer, a form's type.
TEST_F(PopupsTest, TheHiddenPaneSendsTheRequestsHeadersOnWithIt) {
    const std::string headers = "Referer: http://127.0.0.1:8610/list\r\nAccept: text/html\r\n";
    auto& w2 = Control(form_->w2);
    w2.RaiseBeforeNavigate("http://127.0.0.1:8610/a", "", "", headers);
    w2.RaiseBeforeNavigate("http://127.0.0.1:8610/echo", "via=form", "",
                           "Content-Type: application/x-www-form-urlencoded\r\n");
    // This address comes with the same headers and must still go nowhere: the list below has two
    // calls for three navigations.
    w2.RaiseBeforeNavigate("data:text/html,<p>x</p>", "", "", headers);
    EXPECT_EQ(Calls(form_->w),
              (std::vector<std::string>{
                  "Navigate http://127.0.0.1:8610/a with " + headers,
                  "Navigate http://127.0.0.1:8610/echo posting via=form with Content-Type: "
                  "application/x-www-form-urlencoded\r\n"}));
}

TEST_F(PopupsTest, PopupsOneAfterAnotherGoThroughTheSameHiddenPane) {
    // OpenNewWindow gives back the control that took the pop-up. It is checked for null before
    // Pane() is called on it; the second one is just compared with the first, which needs no check
    // of its own.
    auto* first = Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/first", "a=1");
    auto* second = Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/second");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->Pane(), form_->w2);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Calls(form_->w), (std::vector<std::string>{
                                   "Navigate http://127.0.0.1:8610/first posting a=1",
                                   "Navigate http://127.0.0.1:8610/second"}));
}

// A null target with cancel left false means that the handlers neither supplied a pane nor stopped
// the window, and the main pane must not be navigated in their place.
TEST_F(PopupsTest, StartPageAndSidePanelLeaveTheirNewWindowsToTheControl) {
    for (TWebBrowser* pane : {form_->w_show, form_->w_company}) {
        auto result = Control(pane).RaiseNewWindow();
        EXPECT_EQ(result.target, nullptr) << pane->Name();
        EXPECT_FALSE(result.cancel) << pane->Name();
    }
    EXPECT_TRUE(Calls(form_->w).empty());
}

TEST_F(PopupsTest, AFailingMainPaneNavigateIsReportedAndTheHiddenPaneStillLoadsNothing) {
    auto* w2 = Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/first");
    ASSERT_NE(w2, nullptr);
    // The refusal is set after the first pop-up has gone through, so it meets the second
    // navigation. The watcher also starts here, before the box it has to catch.
    Control(form_->w).RefuseNext("the main pane refused");
    MessageBoxWatcher watcher;
    auto result = w2->RaiseBeforeNavigate("http://127.0.0.1:8610/second");
    EXPECT_TRUE(result.cancel);
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].text, "the main pane refused");
}

}  // namespace
