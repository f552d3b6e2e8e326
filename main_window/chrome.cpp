// The main window's own chrome: moving by the background, closing and minimising.
#include "main_window/form1.h"

#include "toolkit/application.h"
#include "toolkit/windows.h"

// A left press on the uncovered background moves the window with the pointer.
void TForm1::img_mainMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int) {
    if (!(Shift & tk::ssLeft))
        return;
    tk::ReleaseCapture();
    Perform(tk::WM_SYSCOMMAND, tk::SC_MOVE + tk::HTCAPTION, 0);
}

void TForm1::btn_closeClick(TObject*) {
    Close();
}

// Minimises the whole application: the window hides with its taskbar entry, pages stay.
void TForm1::btn_zuixiaohuaClick(TObject*) {
    tk::Application->Minimize();
}
