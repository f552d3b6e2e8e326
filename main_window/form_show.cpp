// The main window's first showing loads the start page, then the side panel page.
#include "app/shared/addresses.h"
#include "main_window/form1.h"

void TForm1::FormShow(TObject*) {
    w_show->Navigate(StartPageAddress);
    w_company->Navigate(SidePanelAddress);
}
