// The mouse's back and forward buttons on the main pane's page: the back and forward zones'
// handlers, with that zone as sender, as Alt+Left and Alt+Right run them (pane_keys.cpp).
#include "main_window/form1.h"
#include "toolkit/messages.h"
#include "toolkit/windows.h"

namespace {

struct PaneButton {
    unsigned button;
    void (TForm1::*handler)(TObject* Sender);
    TImage* TForm1::*zone;
};

const PaneButton kPaneButtons[] = {
    // X button     handler                       zone
    {tk::XBUTTON1,  &TForm1::btn_gobackClick,     &TForm1::btn_goback},
    {tk::XBUTTON2,  &TForm1::btn_gororwordClick,  &TForm1::btn_gororword},
};

}  // namespace

void TForm1::ApplicationEvents2Message(TMsg& Msg, bool& Handled) {
    const bool press = Msg.message == tk::WM_XBUTTONDOWN;
    if (!press && Msg.message != tk::WM_XBUTTONUP && Msg.message != tk::WM_XBUTTONDBLCLK)
        return;
    if (!w || !tk::IsChild(w->Handle(), Msg.hwnd))
        return;
    // Taken whole, release and double click too: the page never sees these buttons.
    Handled = true;
    if (!press)
        return;
    for (const PaneButton& paneButton : kPaneButtons) {
        if (paneButton.button == tk::XButtonOf(Msg.wParam)) {
            (this->*paneButton.handler)(this->*paneButton.zone);
            return;
        }
    }
}
