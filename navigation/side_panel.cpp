// The start page overlay and the side panel: closing the panel gives its width to the main pane.
#include "main_window/form1.h"

namespace {

// The side panel's width, given to the main pane while the panel is closed.
constexpr int kSidePanelStep = 208;

}  // namespace

void HideShowPanel() {
    Form1->p_show->SetVisible(false);
}

// Reopens the side panel. The width changes relative to the current one: the zone that calls
// each of these two handlers is hidden in the state the handler produces, so they alternate.
void TForm1::btn_show_zhuangbeiClick(TObject*) {
    btn_show_zhuangbei->SetVisible(false);
    p_right->SetVisible(true);
    w->SetWidth(w->Width() - kSidePanelStep);
}

// Closes the side panel, and with it the start page overlay.
void TForm1::btn_guanrightClick(TObject*) {
    p_right->SetVisible(false);
    btn_show_zhuangbei->SetVisible(true);
    w->SetWidth(w->Width() + kSidePanelStep);
    HideShowPanel();
}
