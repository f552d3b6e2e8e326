// Home, back, forward and refresh on the main pane, and the status line its events drive.
#include "app/shared/addresses.h"
#include "main_window/form1.h"

namespace {

constexpr char kLoadingText[] = "状态：正在加载...";
constexpr char kCompletedText[] = "状态：加载完成！";

}  // namespace

void TForm1::btn_gohomeClick(TObject*) {
    w->Navigate(PortalHomeAddress);
}

// Back, forward and refresh drop every failure: with no page to go to there is nothing to say.
void TForm1::btn_gobackClick(TObject*) {
    try {
        w->GoBack();
    } catch (...) {
    }
}

void TForm1::btn_gororwordClick(TObject*) {
    try {
        w->GoForward();
    } catch (...) {
    }
}

void TForm1::btn_shuaxinClick(TObject*) {
    try {
        w->Refresh();
    } catch (...) {
    }
}

void TForm1::wBeforeNavigate2(TObject*, const DispatchPtr&, std::string&, int&, std::string&,
                              RequestBody&, std::string&, bool&) {
    nowstate->SetCaption(kLoadingText);
}

void TForm1::wDownloadBegin(TObject*) {
    nowstate->SetCaption(kLoadingText);
}

void TForm1::wDownloadComplete(TObject*) {
    nowstate->SetCaption(kCompletedText);
}
