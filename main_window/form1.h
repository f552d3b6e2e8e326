// TForm1: the skinned main window, its components and the handlers bound to their events.
#pragma once

#include "browser/web_browser.h"
#include "toolkit/application_events.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"

using browser::DispatchPtr;
using browser::RequestBody;
using browser::TWebBrowser;
using tk::TApplicationEvents;
using tk::TImage;
using tk::TLabel;
using tk::TMouseButton;
using tk::TMsg;
using tk::TObject;
using tk::TPanel;
using tk::TShiftState;

class TForm1 : public tk::TForm {
public:
    explicit TForm1(tk::TComponent* owner);

    // Components, in creation order (see form1_description.cpp).
    TImage* img_main = nullptr;
    TImage* btn_close = nullptr;
    TLabel* url = nullptr;
    TImage* b1 = nullptr;
    TImage* b2 = nullptr;
    TLabel* nowstate = nullptr;
    TImage* btn_show_zhuangbei = nullptr;
    TImage* btn_shuaxin = nullptr;
    TImage* btn_gororword = nullptr;
    TImage* btn_goback = nullptr;
    TImage* btn_gohome = nullptr;
    TImage* b3 = nullptr;
    TImage* b4 = nullptr;
    TImage* b5 = nullptr;
    TImage* b6 = nullptr;
    TImage* b7 = nullptr;
    TImage* b8 = nullptr;
    TImage* btn_close_right = nullptr;
    TImage* btn_zuixiaohua = nullptr;
    TPanel* p_right = nullptr;
    TImage* right = nullptr;
    TImage* btn_guanright = nullptr;
    TWebBrowser* w_company = nullptr;
    TWebBrowser* w = nullptr;
    TPanel* Panel1 = nullptr;
    TWebBrowser* w2 = nullptr;
    TPanel* p_show = nullptr;
    TWebBrowser* w_show = nullptr;
    TApplicationEvents* ApplicationEvents1 = nullptr;
    TApplicationEvents* ApplicationEvents2 = nullptr;

    // First showing: the two first pages (main_window/form_show.cpp).
    void FormShow(TObject* Sender);

    // Window chrome (main_window/chrome.cpp).
    void img_mainMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void btn_closeClick(TObject* Sender);
    void btn_zuixiaohuaClick(TObject* Sender);

    // Start page overlay and side panel (navigation/side_panel.cpp).
    void btn_show_zhuangbeiClick(TObject* Sender);
    void btn_guanrightClick(TObject* Sender);

    // Section zones and position label (navigation/sections.cpp).
    void b1Click(TObject* Sender);
    void b2Click(TObject* Sender);
    void b3Click(TObject* Sender);
    void b4Click(TObject* Sender);
    void b5Click(TObject* Sender);
    void b6Click(TObject* Sender);
    void b7Click(TObject* Sender);
    void b8Click(TObject* Sender);
    void b1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b3MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b5MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b6MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b7MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void b8MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void img_mainMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

    // Browsing commands and status line (navigation/browsing.cpp).
    void btn_gohomeClick(TObject* Sender);
    void btn_gobackClick(TObject* Sender);
    void btn_gororwordClick(TObject* Sender);
    void btn_shuaxinClick(TObject* Sender);
    void wBeforeNavigate2(TObject* Sender, const DispatchPtr& pDisp, std::string& URL,
                          int& Flags, std::string& TargetFrameName,
                          RequestBody& PostData, std::string& Headers,
                          bool& Cancel);
    void wDownloadBegin(TObject* Sender);
    void wDownloadComplete(TObject* Sender);
    // Keys of the main pane: back, forward, refresh, home (navigation/pane_keys.cpp).
    void wKeyDown(TObject* Sender, unsigned& Key, TShiftState Shift);
    // The mouse's back and forward buttons on the main pane (navigation/pane_buttons.cpp).
    void ApplicationEvents2Message(TMsg& Msg, bool& Handled);

    // Pop-up redirection (navigation/popups.cpp).
    void wNewWindow2(TObject* Sender, DispatchPtr& ppDisp, bool& Cancel);
    void w2BeforeNavigate2(TObject* Sender, const DispatchPtr& pDisp, std::string& URL,
                           int& Flags, std::string& TargetFrameName,
                           RequestBody& PostData, std::string& Headers,
                           bool& Cancel);
    void w_showNewWindow2(TObject* Sender, DispatchPtr& ppDisp, bool& Cancel);
    void w_companyNewWindow2(TObject* Sender, DispatchPtr& ppDisp, bool& Cancel);

    // Right-click guard (guard/right_click_guard.cpp).
    void ApplicationEvents1Message(TMsg& Msg, bool& Handled);

private:
    // The steps every section zone's click shares (navigation/sections.cpp).
    void OpenSection(const TImage* zone, const std::string& address);
};

// The main window, set at start-up.
extern TForm1* Form1;

// Hides the start page overlay of the main window (navigation/side_panel.cpp).
void HideShowPanel();
