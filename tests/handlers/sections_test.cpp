// The section zones and the position label.
#include "app/shared/process_state.h"
#include "handlers_fixture.h"

namespace {

using SectionsTest = HandlersTest;

// Calls the handlers through member pointers with a null sender, so none of them may depend on
// which zone was clicked.
TEST_F(SectionsTest, EachZoneNavigatesTheMainPaneAndRecordsItsTitle) {
    struct Section {
        void (TForm1::*click)(TObject*);
        const char* title;
        const char* path;
    };
    const Section sections[] = {
        {&TForm1::b1Click, "点此登陆", "/chuzhong/personal/login.aspx"},
        {&TForm1::b2Click, "云盘资源", "/chuzhong/personal/showlist.aspx?c=208"},
        {&TForm1::b3Click, "上传分享", "/chuzhong/personal/upload.aspx"},
        {&TForm1::b4Click, "今日排行", "/chuzhong/personal/ph.aspx"},
        {&TForm1::b5Click, "个人信息", "/chuzhong/personal/basic.aspx"},
        {&TForm1::b6Click, "修改密码", "/chuzhong/personal/mima.aspx"},
        {&TForm1::b7Click, "我要注册", "/chuzhong/personal/reg.aspx"},
    };
    for (const Section& section : sections) {
        // The first click hides the overlay. Unless it is shown again for each section, only that
        // first one would prove that its handler hides it.
        form_->p_show->SetVisible(true);
        controls_.ClearJournal();
        (form_->*section.click)(nullptr);
        // The journal covers the calls of all panes, each with its pane's name in front, so a
        // stray call on another pane would fail this as well.
        EXPECT_EQ(controls_.Journal(),
                  std::vector<std::string>{"w.Navigate " + PortalAddress(section.path)}) << section.title;
        EXPECT_EQ(CurrentSectionTitle, section.title);
        EXPECT_FALSE(form_->p_show->Visible()) << section.title;
        EXPECT_EQ(form_->url->Caption(), "") << "a click does not set the label";
    }
}

TEST_F(SectionsTest, TheSameSectionTwiceNavigatesTwice) {
    form_->b5Click(nullptr);
    form_->b5Click(nullptr);
    EXPECT_EQ(Calls(form_->w), (std::vector<std::string>{
                                   "Navigate " + PortalAddress("/chuzhong/personal/basic.aspx"),
                                   "Navigate " + PortalAddress("/chuzhong/personal/basic.aspx")}));
}

// b5Click first hides the overlay, so that finding it visible afterwards is the work of b8Click.
// The journal also fixes the order: w is sent to the log-out page before w_show gets the start
// page.
TEST_F(SectionsTest, LogOutShowsTheStartPageAgainWithoutTheQuery) {
    form_->b5Click(nullptr);
    controls_.ClearJournal();
    form_->b8Click(nullptr);
    EXPECT_EQ(controls_.Journal(), (std::vector<std::string>{
                                       "w.Navigate " + PortalAddress("/chuzhong/personal/loginout.aspx"),
                                       "w_show.Navigate " + PublicSiteAddress("/company/client/res_main.aspx")}));
    EXPECT_TRUE(form_->p_show->Visible());
    EXPECT_EQ(CurrentSectionTitle, "点此退出");
}

// Calls the handler directly, so the exception arrives here and not in an error box. It shows the
// order inside b8Click: the overlay is hidden and the title recorded, then w navigates, and only
// after that do w_show's navigation and the overlay's return follow.
TEST_F(SectionsTest, AFailingNavigateEndsTheHandlerAtThatStep) {
    Control(form_->w).RefuseNext("the main pane refused");
    EXPECT_THROW(form_->b8Click(nullptr), tk::Error);
    // Steps before the failure stay done; those after it are skipped.
    EXPECT_FALSE(form_->p_show->Visible());
    EXPECT_EQ(CurrentSectionTitle, "点此退出");
    EXPECT_TRUE(Calls(form_->w_show).empty());
}

// The same kind of failure through Click() ends in a box with an icon. The click on b4 afterwards
// then navigates normally, since RefuseNext refuses a single call.
TEST_F(SectionsTest, AFailingClickReachesTheErrorReportAndTheProgramGoesOn) {
    Control(form_->w).RefuseNext("the main pane refused");
    {
        MessageBoxWatcher watcher;
        form_->b5->Click();
        ASSERT_EQ(watcher.Shown().size(), 1u);
        EXPECT_EQ(watcher.Shown()[0].caption, kApplicationTitle);
        EXPECT_EQ(watcher.Shown()[0].text, "the main pane refused");
        EXPECT_TRUE(watcher.Shown()[0].hasIcon);
    }
    form_->b4->Click();
    EXPECT_EQ(Calls(form_->w).back(), "Navigate " + PortalAddress("/chuzhong/personal/ph.aspx"));
}

// The position label follows the pointer as the toolkit routes its moves: over a graphic
// control the newest visible one holding the point gets it; over a pane, the page does.
class PositionLabelTest : public HandlersTest {
protected:
    // The order matters: each value is the index of its point in the spots array of MoveOver, so a
    // new place needs an entry at the same position there.
    enum Place { Background, Zone2, Zone3, Zone5, Pane, UrlLabel, StatusLabel, HomeZone, ReopenSpot };

    void MoveOver(Place place) {
        struct Spot {
            int x, y;
        };
        // Points in the form's coordinates. The {0, 0} entry belongs to Pane and only holds its
        // place, because Pane returns before the array is read.
        const Spot spots[] = {{450, 12}, {180, 68}, {296, 68}, {524, 68}, {0, 0},
                              {400, 130}, {300, 654}, {24, 133}, {905, 132}};
        if (place == Pane)
            return;  // the page takes the move; the form sees nothing
        const Spot spot = spots[place];
        // Does the toolkit's routing by hand: finds the control at the point, then passes the
        // point relative to that control's corner. A control at left 100 would get x = 80 for the
        // point 180. The background is a graphic control too, so a control is expected at every
        // spot.
        tk::TControl* control = form_->GraphicControlAt(spot.x, spot.y);
        ASSERT_NE(control, nullptr);
        control->MouseMove(0, spot.x - control->Left(), spot.y - control->Top());
    }
};

// In the second case b5Click records 个人信息 but leaves the label empty, Zone2 then sets 云盘资源, and
// the background brings back the recorded title. With no section chosen the recorded title is
// empty, so the background empties the label.
TEST_F(PositionLabelTest, FollowsTheZoneUnderThePointerAndFallsBackToTheLastSection) {
    struct Step {
        enum { Move, Click5, Close } kind;
        Place place;
        // The caption expected after a Move. For Click5 and Close it is a filler, as is Close's
        // place, because those steps are not compared.
        const char* label;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"before any section the background empties the label",
         {{Step::Move, Zone2, "云盘资源"}, {Step::Move, Background, ""}}},
        {"after a section the background names it",
         {{Step::Click5, Zone5, ""}, {Step::Move, Zone2, "云盘资源"},
          {Step::Move, Background, "个人信息"}}},
        {"panes keep what the background set",
         {{Step::Click5, Zone5, ""}, {Step::Move, Background, "个人信息"},
          {Step::Move, Pane, "个人信息"}}},
        {"a quick move from a zone onto a pane keeps the zone's title",
         {{Step::Click5, Zone5, ""}, {Step::Move, Zone3, "上传分享"}, {Step::Move, Pane, "上传分享"},
          {Step::Move, Background, "个人信息"}}},
        {"labels and command zones change nothing",
         {{Step::Move, Zone2, "云盘资源"}, {Step::Move, UrlLabel, "云盘资源"},
          {Step::Move, StatusLabel, "云盘资源"}, {Step::Move, HomeZone, "云盘资源"}}},
        {"the hidden reopen zone is background",
         {{Step::Click5, Zone5, ""}, {Step::Move, Zone2, "云盘资源"},
          {Step::Move, ReopenSpot, "个人信息"}}},
        {"the shown reopen zone is not",
         {{Step::Click5, Zone5, ""}, {Step::Close, Background, ""}, {Step::Move, Zone2, "云盘资源"},
          {Step::Move, ReopenSpot, "云盘资源"}}},
    };
    for (const Case& c : cases) {
        // All cases share one form, so the title, the label and the parts that Close changes are
        // put back here. This keeps the cases independent of their order.
        CurrentSectionTitle.clear();
        form_->url->SetCaption("");
        form_->p_right->SetVisible(true);
        form_->btn_show_zhuangbei->SetVisible(false);
        form_->w->SetWidth(720);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            switch (step.kind) {
            case Step::Click5:
                form_->b5Click(nullptr);
                // Continues the step loop and so skips the caption check; only a break from the
                // switch reaches it.
                continue;
            case Step::Close:
                // Closing the side panel makes the reopen zone visible. The point (905, 132) then
                // finds that zone in place of the background, which is why the last case keeps
                // 云盘资源 where the case before it falls back to 个人信息.
                form_->btn_guanrightClick(nullptr);
                continue;
            case Step::Move:
                MoveOver(step.place);
                break;
            }
            EXPECT_EQ(form_->url->Caption(), step.label) << c.name << ", step " << i;
        }
    }
}

}  // namespace
