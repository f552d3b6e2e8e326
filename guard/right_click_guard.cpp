// Keeps right-button presses away from the pages: a press inside a browser pane shows a short
// notice naming the public site, and is dropped before the page sees it.
#include <string>

#include "host_settings.h"
#include "main_window/form1.h"
#include "secondary_window/form2.h"
#include "toolkit/application.h"
#include "toolkit/windows.h"

namespace {

const std::string kNotice = std::string("Tandrel网络：") + app::kPublicSiteHost;

}  // namespace

void TForm1::ApplicationEvents1Message(TMsg& Msg, bool& Handled) {
    // The number test comes first: it is all the work done for any other message.
    if (Msg.message != tk::WM_RBUTTONDOWN && Msg.message != tk::WM_RBUTTONDBLCLK)
        return;

    // In this order; asking for web's window creates Form2's windows, hidden.
    TWebBrowser* const panes[] = {w_show, w, w_company, Form2 ? Form2->web : nullptr};
    for (TWebBrowser* pane : panes) {
        if (pane && tk::IsChild(pane->Handle(), Msg.hwnd)) {
            tk::MessageBox(kNotice, tk::Application->Title(), tk::MB_OK);
            Handled = true;
            return;
        }
    }
}
