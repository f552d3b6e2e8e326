// Pop-ups of the main pane are handed to the hidden pane w2, whose navigations go on to w.
#include "handlers_fixture.h"

namespace {

using PopupsTest = HandlersTest;

TEST_F(PopupsTest, NewWindowOfTheMainPaneIsHandedToTheHiddenPane) {
    DispatchPtr w2Dispatch = form_->w2->Application();
    const long before = w2Dispatch.use_count();
    DispatchPtr previous = form_->w_show->Application();
    const long previousBefore = previous.use_count();

    auto result = Control(form_->w).RaiseNewWindow(previous);

    EXPECT_EQ(result.target, w2Dispatch);
    EXPECT_FALSE(result.cancel);
    // ppDisp holds one reference more; the reference it held before was released.
    EXPECT_EQ(w2Dispatch.use_count(), before + 1);
    EXPECT_EQ(previous.use_count(), previousBefore);
    EXPECT_EQ(Calls(form_->w2), std::vector<std::string>{"SetVisible false"});
}

TEST_F(PopupsTest, EveryNavigationOfTheHiddenPaneIsSentOnInOrder) {
    auto* w2 = Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/first", {'a', '=', '1'});
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(&w2->Pane(), form_->w2);
    w2->RaiseBeforeNavigate("http://127.0.0.1:8610/frame");
    w2->RaiseBeforeNavigate("https://127.0.0.1:8610/last");
    // Second pop-up through the same pane.
    Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/second");
    EXPECT_EQ(Calls(form_->w), (std::vector<std::string>{
                                   "Navigate http://127.0.0.1:8610/first",
                                   "Navigate http://127.0.0.1:8610/frame",
                                   "Navigate https://127.0.0.1:8610/last",
                                   "Navigate http://127.0.0.1:8610/second"}));
}

TEST_F(PopupsTest, TheHiddenPaneGoesOnWithItsOwnNavigation) {
    auto* w2 = Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/first");
    ASSERT_NE(w2, nullptr);
    auto result = w2->RaiseBeforeNavigate("http://127.0.0.1:8610/next");
    EXPECT_FALSE(result.cancel);
    EXPECT_EQ(result.url, "http://127.0.0.1:8610/next");
}

TEST_F(PopupsTest, OnlyWebAddressesAreSentOnToTheMainPane) {
    struct Case {
        const char* address;
        bool sentOn;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8610/a", true},
        {"HTTPS://localhost/b", true},
        {"file:///etc/passwd", false},
        {"data:text/html,<p>x</p>", false},
        {"javascript:alert(1)", false},
        {"about:blank", false},
        {"ftp://127.0.0.1/c", false},
        {"http:", false},
        {"httpx://127.0.0.1/d", false},
    };
    auto& w2 = Control(form_->w2);
    for (const Case& c : cases) {
        Control(form_->w).ClearCalls();
        w2.RaiseBeforeNavigate(c.address);
        EXPECT_EQ(Calls(form_->w).size(), c.sentOn ? 1u : 0u) << c.address;
    }
}

TEST_F(PopupsTest, StartPageAndSidePanelLeaveTheirNewWindowsToTheControl) {
    for (TWebBrowser* pane : {form_->w_show, form_->w_company}) {
        auto result = Control(pane).RaiseNewWindow();
        EXPECT_EQ(result.target, nullptr) << pane->Name();
        EXPECT_FALSE(result.cancel) << pane->Name();
    }
    EXPECT_TRUE(Calls(form_->w).empty());
}

TEST_F(PopupsTest, AFailingMainPaneNavigateIsReportedAndTheHiddenPaneGoesOn) {
    auto* w2 = Control(form_->w).OpenNewWindow("http://127.0.0.1:8610/first");
    ASSERT_NE(w2, nullptr);
    Control(form_->w).RefuseNext("the main pane refused");
    MessageBoxWatcher watcher;
    auto result = w2->RaiseBeforeNavigate("http://127.0.0.1:8610/second");
    EXPECT_FALSE(result.cancel);
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].text, "the main pane refused");
}

}  // namespace
