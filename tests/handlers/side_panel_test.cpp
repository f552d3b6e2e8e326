// The start page overlay and the side panel: the four states, every transition, and the main
// pane's width after any sequence of closes and reopens.
#include <random>

#include "handlers_fixture.h"

namespace {

enum State { A, B, C, D };
const char* const kStateNames[] = {"A", "B", "C", "D"};

// A zone can be clicked when it and every panel it lies in are shown.
bool Reachable(const tk::TControl* zone) {
    for (const tk::TControl* c = zone; c && c != Form1; c = c->Parent())
        if (!c->Visible())
            return false;
    return true;
}

class SidePanelTest : public HandlersTest {
protected:
    // Puts the components as the state has them (the state is nothing but these).
    void Enter(State state) {
        const bool panel = state == A || state == B;
        const bool overlay = state == A || state == D;
        form_->p_right->SetVisible(panel);
        form_->p_show->SetVisible(overlay);
        form_->btn_show_zhuangbei->SetVisible(!panel);
        form_->w->SetWidth(panel ? 720 : 928);
    }

    // Which state the components show, checking the invariant that ties them together.
    State Current() {
        const bool panel = form_->p_right->Visible();
        const bool overlay = form_->p_show->Visible();
        EXPECT_EQ(form_->btn_show_zhuangbei->Visible(), !panel);
        EXPECT_EQ(form_->w->Width(), panel ? 720 : 928);
        // Only the width of w ever changes.
        EXPECT_EQ(form_->w->BoundsRect().left, 2);
        EXPECT_EQ(form_->w->Height(), 479);
        EXPECT_EQ(form_->p_show->Width(), 721);
        return panel ? (overlay ? A : B) : (overlay ? D : C);
    }
};

TEST_F(SidePanelTest, StartsInStateA) {
    EXPECT_EQ(Current(), A);
}

TEST_F(SidePanelTest, EveryTransitionOfTheStateTable) {
    enum Action { Close, Reopen, Section, LogOut };
    const char* const actionNames[] = {"close", "reopen", "section", "log out"};
    struct Row {
        State from;
        Action action;
        State to;
    };
    // The zone of a missing (state, action) pair is hidden in that state.
    const Row rows[] = {
        {A, Close, C}, {A, Section, B}, {A, LogOut, A},
        {B, Close, C}, {B, Section, B}, {B, LogOut, A},
        {C, Reopen, B}, {C, Section, C}, {C, LogOut, D},
        {D, Reopen, A}, {D, Section, C}, {D, LogOut, D},
    };
    for (const Row& row : rows) {
        Enter(row.from);
        switch (row.action) {
        case Close:
            ASSERT_TRUE(Reachable(form_->btn_guanright)) << kStateNames[row.from];
            form_->btn_guanrightClick(form_->btn_guanright);
            break;
        case Reopen:
            ASSERT_TRUE(Reachable(form_->btn_show_zhuangbei)) << kStateNames[row.from];
            form_->btn_show_zhuangbeiClick(form_->btn_show_zhuangbei);
            break;
        case Section:
            form_->b4Click(form_->b4);
            break;
        case LogOut:
            form_->b8Click(form_->b8);
            break;
        }
        EXPECT_EQ(Current(), row.to) << kStateNames[row.from] << " + " << actionNames[row.action];
    }
}

TEST_F(SidePanelTest, TheZoneOfEachSideStepIsHiddenInTheStateItProduces) {
    for (State state : {A, B}) {
        Enter(state);
        EXPECT_FALSE(Reachable(form_->btn_show_zhuangbei)) << kStateNames[state];
    }
    for (State state : {C, D}) {
        Enter(state);
        EXPECT_FALSE(Reachable(form_->btn_guanright)) << kStateNames[state];
        EXPECT_FALSE(Reachable(form_->w_company)) << kStateNames[state];
    }
}

TEST_F(SidePanelTest, MainPaneWidthAfterAnySequenceOfClosesReopensAndSections) {
    std::mt19937 random(208);
    for (int step = 0; step < 300; ++step) {
        switch (random() % 4) {
        case 0:  // whichever side-panel zone can be clicked now
            if (Reachable(form_->btn_guanright))
                form_->btn_guanrightClick(nullptr);
            else
                form_->btn_show_zhuangbeiClick(nullptr);
            break;
        case 1:
            form_->b2Click(nullptr);
            break;
        case 2:
            form_->b8Click(nullptr);
            break;
        default:
            form_->btn_gohomeClick(nullptr);
            break;
        }
        EXPECT_EQ(form_->w->Width(), form_->p_right->Visible() ? 720 : 928) << "step " << step;
    }
}

TEST_F(SidePanelTest, ShowingAndHidingReloadNothing) {
    form_->btn_guanrightClick(nullptr);
    form_->btn_show_zhuangbeiClick(nullptr);
    form_->btn_guanrightClick(nullptr);
    EXPECT_TRUE(Calls(form_->w_company).empty());
    EXPECT_TRUE(Calls(form_->w_show).empty());
    EXPECT_TRUE(Calls(form_->w).empty());
}

}  // namespace
