// Pop-ups of the main pane open in the main pane: the hidden pane w2 takes each new window,
// loads nothing of it, and sends its navigations on to w, a posted form with its body.
#include "browser/web_address.h"
#include "main_window/form1.h"

void TForm1::wNewWindow2(TObject*, DispatchPtr& ppDisp, bool&) {
    DispatchPtr dispatch = w2->Application();  // completes w2's set-up, events included
    ppDisp = dispatch;                          // the control takes one reference; the old goes
    dispatch->SetVisible(false);
}  // the handler's own reference is released here

// A pop-up's page loaded in w2 as well would be requested twice, and its scripts would run
// unseen. Only web addresses go on: a pop-up of another kind leaves w as it was. Its request
// goes on whole, its body and headers (the opener's Referer among them) with it.
void TForm1::w2BeforeNavigate2(TObject*, const DispatchPtr&, std::string& URL, int&,
                               std::string&, RequestBody& PostData, std::string& Headers,
                               bool& Cancel) {
    Cancel = true;
    if (browser::IsWebAddress(URL))
        w->Navigate(URL, PostData, Headers);
}

// New windows of the start page and the side panel get the control's default handling.
void TForm1::w_showNewWindow2(TObject*, DispatchPtr&, bool&) {}

void TForm1::w_companyNewWindow2(TObject*, DispatchPtr&, bool&) {}
