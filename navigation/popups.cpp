// Pop-ups of the main pane open in the main pane: the hidden pane w2 takes each new window and
// sends every navigation it begins on to w.
#include <algorithm>
#include <cctype>

#include "main_window/form1.h"

namespace {

// A pop-up's address comes from the page; only web addresses are sent on to the main pane.
bool IsWebAddress(const std::string& address) {
    auto hasScheme = [&](const std::string& scheme) {
        return address.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return hasScheme("http:") || hasScheme("https:");
}

}  // namespace

void TForm1::wNewWindow2(TObject*, DispatchPtr& ppDisp, bool&) {
    DispatchPtr dispatch = w2->Application();  // completes w2's set-up, events included
    ppDisp = dispatch;                          // the control takes one reference; the old goes
    dispatch->SetVisible(false);
}  // the handler's own reference is released here

void TForm1::w2BeforeNavigate2(TObject*, const DispatchPtr&, std::string& URL, int&,
                               std::string&, std::vector<unsigned char>&, std::string&, bool&) {
    if (IsWebAddress(URL))
        w->Navigate(URL);
}

// New windows of the start page and the side panel get the control's default handling.
void TForm1::w_showNewWindow2(TObject*, DispatchPtr&, bool&) {}

void TForm1::w_companyNewWindow2(TObject*, DispatchPtr&, bool&) {}
