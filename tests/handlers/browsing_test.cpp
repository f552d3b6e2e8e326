// Home, back, forward and refresh, and the status line driven by the main pane's events.
#include "app/shared/process_state.h"
#include "handlers_fixture.h"

namespace {

// Both texts are compared whole with the status line's caption, so a change in punctuation or dots
// in the handlers fails the cases below.
const std::string kLoading = "状态：正在加载...";
const std::string kCompleted = "状态：加载完成！";

using BrowsingTest = HandlersTest;

// Replays short event sequences on one form. The last event of w decides the text: a
// before-navigate or a download begin gives the loading text, a download complete gives the
// finished one. So Before, Begin, Complete, Begin ends on kLoading although one pair was
// completed.
TEST_F(BrowsingTest, StatusLineShowsTheTextOfTheMainPanesLastEvent) {
    enum Event { Before, Begin, Complete, OtherPanes };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::string shown;
    };
    const std::string initial = InitialStatus();
    const Case cases[] = {
        {"nothing yet", {}, initial},
        {"before-navigate", {Before}, kLoading},
        {"download begin", {Before, Begin}, kLoading},
        {"one download pair", {Before, Begin, Complete}, kCompleted},
        {"two download pairs", {Before, Begin, Complete, Begin, Complete}, kCompleted},
        {"between two pairs", {Before, Begin, Complete, Begin}, kLoading},
        {"a load ending on a before-navigate", {Before, Begin, Complete, Before}, kLoading},
        {"only the other panes' events", {OtherPanes}, initial},
        {"other panes after a completed load", {Before, Begin, Complete, OtherPanes}, kCompleted},
    };
    for (const Case& c : cases) {
        // One form serves all the cases, so the caption is put back by hand. Without this, "only
        // the other panes' events" would start from the kLoading left by the case before it.
        form_->nowstate->SetCaption(initial);
        for (Event event : c.events) {
            switch (event) {
            case Before:
                Control(form_->w).RaiseBeforeNavigate("http://127.0.0.1/x");
                break;
            case Begin:
                Control(form_->w).RaiseDownloadBegin();
                break;
            case Complete:
                Control(form_->w).RaiseDownloadComplete();
                break;
            case OtherPanes:
                for (TWebBrowser* pane : {form_->w_show, form_->w_company}) {
                    Control(pane).RaiseBeforeNavigate("http://localhost/y");
                    Control(pane).RaiseDownloadBegin();
                    Control(pane).RaiseDownloadComplete();
                }
                // w2 gets a download begin only. A before-navigate with a web address on it would
                // be sent on to w as a Navigate, and the case would no longer be about the other
                // panes alone.
                Control(form_->w2).RaiseDownloadBegin();
                break;
            }
        }
        EXPECT_EQ(form_->nowstate->Caption(), c.shown) << c.name;
    }
}

TEST_F(BrowsingTest, TheInitialStatusNamesThePublicSite) {
    EXPECT_EQ(form_->nowstate->Caption(), InitialStatus());
}

TEST_F(BrowsingTest, BeforeNavigateOfTheMainPaneNeverCancels) {
    EXPECT_FALSE(Control(form_->w).RaiseBeforeNavigate("http://127.0.0.1/page").cancel);
}

TEST_F(BrowsingTest, BackForwardAndRefreshSwallowARefusalWithNothingShown) {
    struct Command {
        const char* name;
        TImage* zone;
        const char* call;
    };
    const Command commands[] = {
        {"back", form_->btn_goback, "GoBack (refused)"},
        {"forward", form_->btn_gororword, "GoForward (refused)"},
        {"refresh", form_->btn_shuaxin, "Refresh (refused)"},
    };
    Control(form_->w).RefuseAll("no page to go to");
    const std::string status = form_->nowstate->Caption();
    // The watcher has to live across all three clicks, since the check below is that none of them
    // opened a box.
    MessageBoxWatcher watcher;
    for (const Command& command : commands) {
        command.zone->Click();
        Flush();
        EXPECT_EQ(Calls(form_->w).back(), command.call) << command.name;
    }
    EXPECT_TRUE(watcher.Shown().empty());
    EXPECT_EQ(form_->nowstate->Caption(), status);
}

// b5Click leaves a section title and a hidden overlay behind. The overlay is then shown again and
// the label filled by hand, so that any change made by the home handler would be visible in the
// checks at the end.
TEST_F(BrowsingTest, HomeNavigatesUnderTheOverlayAndLeavesTheTitleAlone) {
    form_->b5Click(nullptr);
    form_->p_show->SetVisible(true);
    form_->url->SetCaption("个人信息");
    form_->btn_gohomeClick(nullptr);
    // The second call shows that home navigates again even when it was the last address asked for.
    form_->btn_gohomeClick(nullptr);
    const std::string home = PortalAddress("/chuzhong/personal/main.aspx");
    EXPECT_EQ(Calls(form_->w), (std::vector<std::string>{
                                   "Navigate " + PortalAddress("/chuzhong/personal/basic.aspx"),
                                   "Navigate " + home, "Navigate " + home}));
    EXPECT_TRUE(form_->p_show->Visible());
    EXPECT_EQ(CurrentSectionTitle, "个人信息");
    EXPECT_EQ(form_->url->Caption(), "个人信息");
}

// Goes through Click() and not the handler itself, because the toolkit's dispatch is what turns
// the exception into a box.
TEST_F(BrowsingTest, HomesRefusalReachesTheErrorReport) {
    Control(form_->w).RefuseNext("cannot open the home page");
    // The box is read straight after Click() returns, so the watcher must already be polling to
    // answer it during the click.
    MessageBoxWatcher watcher;
    form_->btn_gohome->Click();
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].caption, kApplicationTitle);
    EXPECT_EQ(watcher.Shown()[0].text, "cannot open the home page");
}

}  // namespace
