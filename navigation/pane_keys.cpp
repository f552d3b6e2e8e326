// The keys of the main pane: each runs the handler of the zone that does the same, with that
// zone as sender, so a key does exactly what a click there does (and refuses as silently).
#include "main_window/form1.h"
#include "toolkit/messages.h"

namespace {

struct PaneKey {
    unsigned key;
    TShiftState modifiers;
    void (TForm1::*handler)(TObject* Sender);
    TImage* TForm1::*zone;
};

const PaneKey kPaneKeys[] = {
    // key          modifiers   handler                       zone
    {tk::VK_LEFT,   tk::ssAlt,  &TForm1::btn_gobackClick,     &TForm1::btn_goback},
    {tk::VK_RIGHT,  tk::ssAlt,  &TForm1::btn_gororwordClick,  &TForm1::btn_gororword},
    {tk::VK_F5,     0,          &TForm1::btn_shuaxinClick,    &TForm1::btn_shuaxin},
    {tk::VK_HOME,   tk::ssAlt,  &TForm1::btn_gohomeClick,     &TForm1::btn_gohome},
};

}  // namespace

void TForm1::wKeyDown(TObject*, unsigned& Key, TShiftState Shift) {
    const TShiftState modifiers = Shift & (tk::ssShift | tk::ssAlt | tk::ssCtrl);
    for (const PaneKey& paneKey : kPaneKeys) {
        if (paneKey.key == Key && paneKey.modifiers == modifiers) {
            Key = 0;  // taken: the page never sees it
            (this->*paneKey.handler)(this->*paneKey.zone);
            return;
        }
    }
}
