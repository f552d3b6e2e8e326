// The main window as data: its settings, then its 30 components in creation order. Zones
// without a hint, and those whose hint does not say what they do, carry an accessible name; the
// zones' tab order is the order the keyboard visits them.
#include "main_window/form1_description.h"

#include <string>

#include "host_settings.h"
#include "skin_pictures.h"

using tk::Field;
using tk::On;
using tk::TAlign::alClient;
using tk::TCursor::crDefault;
using tk::TCursor::crHandPoint;
using tk::kNoTabOrder;
// The nowstate entry below passes this font by address, so it must outlive the description that
// points to it; at namespace scope it lasts for the whole run. Face and height repeat those of the
// window's own font, "MS Sans Serif" at -11, and only the colour differs, so a change of size
// there has to be made here too if the status line is to keep matching the rest.
const tk::TFont kStatusFont{"MS Sans Serif", -11, 0x008080};  // teal

// TForm1's constructor hands the result to tk::Build. Each entry ties a TForm1 field to its
// component, and the fields start as nullptr: an entry taken out still compiles, but leaves its
// field null, and handlers such as FormShow use theirs unchecked. A parent is named by text, which
// the compiler cannot check against the entries, and stands before its children, as p_right does
// before w_company and Panel1 before w2. Keep that order when adding a component, so that the
// parent is there when the child is created.
const tk::TFormDescription<TForm1>& Form1Description() {
    // The nowstate entry receives this text through c_str(), a bare pointer, so the string must
    // stay alive and unchanged while anything may read through it. Hence it is static like the
    // description, and declared first: it is built earlier and, as statics are destroyed in
    // reverse order, goes later. The text stands until the main pane w first navigates or begins a
    // download, when the handlers in browsing.cpp replace it; the pages FormShow loads go to
    // w_show and w_company, whose events do not touch the status line.
    static const std::string initialStatus =
        std::string("Tandrel--资源平台[ http://") + app::kPublicSiteHost + " ]";

    // Some values here are tied to code elsewhere. The side panel starts open: p_right is visible,
    // btn_show_zhuangbei hidden, and w 720 wide. Closing it adds kSidePanelStep, p_right's width
    // of 208, giving 928, and reopening returns to 720. Were the reopening zone visible at the
    // start, a click on it would cut w to 512. The hints of b1 to b8 are more than tooltips: the
    // position label shows them, and OpenSection records them as the current title. A child's
    // position counts from its parent: w_show at 1, 1 with 719 × 476 leaves a one-pixel edge
    // inside p_show's 721 × 478.
    static const tk::TFormDescription<TForm1> description{
        .window = {
            .borderStyle = tk::TBorderStyle::bsNone,
            .borderWidth = 1,
            .clientWidth = 929,
            .clientHeight = 681,
            .caption = "Form1",
            .color = tk::clBtnFace,
            .font = {"MS Sans Serif", -11, tk::clWindowText},
            .position = tk::TPosition::poScreenCenter,
        },
        .events = {On(&tk::TForm::OnShow, &TForm1::FormShow)},
        .components = {
// member                           name                  parent     left, top, width × height  visible tab order    hint            cursor
//   settings
//   events
{Field(&TForm1::img_main),          "img_main",           nullptr,   {0, 0, 929, 681},   true,  kNoTabOrder, nullptr,        crDefault,
    {.align = alClient, .picture = skin::main_jpg, .picture2x = skin::main_2x_jpg, .autoSize = true},
    {On(&TImage::OnMouseDown, &TForm1::img_mainMouseDown), On(&TImage::OnMouseMove, &TForm1::img_mainMouseMove)}},
{Field(&TForm1::btn_close),         "btn_close",          nullptr,   {903, 2, 21, 20},   true,  14,          nullptr,        crHandPoint,
    {.accessibleName = "关闭"},
    {On(&TImage::OnClick, &TForm1::btn_closeClick)}},
{Field(&TForm1::url),               "url",                nullptr,   {280, 125, 377, 13}, true, kNoTabOrder, nullptr,        crDefault,
    {.transparent = true, .caption = ""},
    {}},
{Field(&TForm1::b1),                "b1",                 nullptr,   {32, 24, 73, 89},   true,  0,           "点此登陆",     crHandPoint,
    {},
    {On(&TImage::OnClick, &TForm1::b1Click), On(&TImage::OnMouseMove, &TForm1::b1MouseMove)}},
{Field(&TForm1::b2),                "b2",                 nullptr,   {144, 24, 73, 89},  true,  1,           "云盘资源",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b2Click), On(&TImage::OnMouseMove, &TForm1::b2MouseMove)}},
{Field(&TForm1::nowstate),          "nowstate",           nullptr,   {8, 646, 697, 17},  true,  kNoTabOrder, nullptr,        crDefault,
    {.transparent = true, .caption = initialStatus.c_str(), .font = &kStatusFont,
     .accessibleRole = tk::TAccessibleRole::arStatusBar},
    {}},
{Field(&TForm1::btn_show_zhuangbei), "btn_show_zhuangbei", nullptr,  {886, 120, 40, 25}, false, 12,          "显示教学装备", crHandPoint,
    {.picture = skin::show_zhuangbei_jpg, .picture2x = skin::show_zhuangbei_2x_jpg},
    {On(&TImage::OnClick, &TForm1::btn_show_zhuangbeiClick)}},
{Field(&TForm1::btn_shuaxin),       "btn_shuaxin",        nullptr,   {685, 120, 36, 25}, true,  11,          "刷新本页",     crHandPoint,
    {.accessibleName = "刷新"},
    {On(&TImage::OnClick, &TForm1::btn_shuaxinClick)}},
{Field(&TForm1::btn_gororword),     "btn_gororword",      nullptr,   {106, 120, 33, 25}, true,  10,          "后一页",       crHandPoint,
    {.transparent = true, .accessibleName = "前进"},
    {On(&TImage::OnClick, &TForm1::btn_gororwordClick)}},
{Field(&TForm1::btn_goback),        "btn_goback",         nullptr,   {56, 120, 36, 25},  true,  9,           "前一页",       crHandPoint,
    {.transparent = true, .accessibleName = "后退"},
    {On(&TImage::OnClick, &TForm1::btn_gobackClick)}},
{Field(&TForm1::btn_gohome),        "btn_gohome",         nullptr,   {8, 121, 34, 25},   true,  8,           "返回首页",     crHandPoint,
    {.transparent = true, .accessibleName = "主页"},
    {On(&TImage::OnClick, &TForm1::btn_gohomeClick)}},
{Field(&TForm1::b3),                "b3",                 nullptr,   {256, 24, 81, 89},  true,  2,           "上传分享",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b3Click), On(&TImage::OnMouseMove, &TForm1::b3MouseMove)}},
{Field(&TForm1::b4),                "b4",                 nullptr,   {376, 24, 73, 89},  true,  3,           "今日排行",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b4Click), On(&TImage::OnMouseMove, &TForm1::b4MouseMove)}},
{Field(&TForm1::b5),                "b5",                 nullptr,   {488, 24, 73, 89},  true,  4,           "个人信息",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b5Click), On(&TImage::OnMouseMove, &TForm1::b5MouseMove)}},
{Field(&TForm1::b6),                "b6",                 nullptr,   {605, 24, 73, 89},  true,  5,           "修改密码",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b6Click), On(&TImage::OnMouseMove, &TForm1::b6MouseMove)}},
{Field(&TForm1::b7),                "b7",                 nullptr,   {720, 24, 73, 81},  true,  6,           "我要注册",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b7Click), On(&TImage::OnMouseMove, &TForm1::b7MouseMove)}},
{Field(&TForm1::b8),                "b8",                 nullptr,   {832, 24, 71, 84},  true,  7,           "点此退出",     crHandPoint,
    {.transparent = true},
    {On(&TImage::OnClick, &TForm1::b8Click), On(&TImage::OnMouseMove, &TForm1::b8MouseMove)}},
{Field(&TForm1::btn_close_right),   "btn_close_right",    nullptr,   {893, 152, 33, 33}, true,  kNoTabOrder, "显示教学装备", crHandPoint,
    {},
    {}},
{Field(&TForm1::btn_zuixiaohua),    "btn_zuixiaohua",     nullptr,   {879, 4, 20, 18},   true,  13,          nullptr,        crHandPoint,
    {.accessibleName = "最小化"},
    {On(&TImage::OnClick, &TForm1::btn_zuixiaohuaClick)}},
{Field(&TForm1::p_right),           "p_right",            nullptr,   {720, 152, 208, 479}, true, 2,          nullptr,        crDefault,
    {.caption = ""},
    {}},
{Field(&TForm1::right),             "right",              "p_right", {4, -2, 208, 479},  true,  kNoTabOrder, nullptr,        crDefault,
    {.picture = skin::right_jpg, .picture2x = skin::right_2x_jpg, .transparent = true},
    {}},
{Field(&TForm1::btn_guanright),     "btn_guanright",      "p_right", {176, -2, 34, 41},  true,  0,           nullptr,        crHandPoint,
    {.accessibleName = "关闭教学装备"},
    {On(&TImage::OnClick, &TForm1::btn_guanrightClick)}},
{Field(&TForm1::w_company),         "w_company",          "p_right", {8, 51, 198, 431},  true,  0,           nullptr,        crDefault,
    {},
    {On(&TWebBrowser::OnNewWindow2, &TForm1::w_companyNewWindow2)}},
{Field(&TForm1::w),                 "w",                  nullptr,   {2, 152, 720, 479}, true,  0,           nullptr,        crDefault,
    {},
    {On(&TWebBrowser::OnBeforeNavigate2, &TForm1::wBeforeNavigate2),
     On(&TWebBrowser::OnDownloadBegin, &TForm1::wDownloadBegin),
     On(&TWebBrowser::OnDownloadComplete, &TForm1::wDownloadComplete),
     On(&TWebBrowser::OnNewWindow2, &TForm1::wNewWindow2),
     On(&TWebBrowser::OnKeyDown, &TForm1::wKeyDown)}},
{Field(&TForm1::Panel1),            "Panel1",             nullptr,   {744, 232, 145, 137}, false, 1,         nullptr,        crDefault,
    {.caption = "Panel1"},
    {}},
{Field(&TForm1::w2),                "w2",                 "Panel1",  {18, 32, 97, 73},   true,  0,           nullptr,        crDefault,
    {},
    {On(&TWebBrowser::OnBeforeNavigate2, &TForm1::w2BeforeNavigate2)}},
{Field(&TForm1::p_show),            "p_show",             nullptr,   {0, 152, 721, 478}, true,  3,           nullptr,        crDefault,
    {.caption = "p_show"},
    {}},
{Field(&TForm1::w_show),            "w_show",             "p_show",  {1, 1, 719, 476},   true,  0,           nullptr,        crDefault,
    {.align = alClient},
    {On(&TWebBrowser::OnNewWindow2, &TForm1::w_showNewWindow2)}},
{Field(&TForm1::ApplicationEvents1), "ApplicationEvents1", nullptr,  {},                 true,  kNoTabOrder, nullptr,        crDefault,
    {},
    {On(&TApplicationEvents::OnMessage, &TForm1::ApplicationEvents1Message)}},
{Field(&TForm1::ApplicationEvents2), "ApplicationEvents2", nullptr,  {},                 true,  kNoTabOrder, nullptr,        crDefault,
    {},
    {On(&TApplicationEvents::OnMessage, &TForm1::ApplicationEvents2Message)}},
        },
    };
    // Both statics are built on the first call, and the language makes that safe even if two
    // threads arrive together; later calls return the same object, so the reference stays valid
    // until the program's statics are destroyed. In the tab orders above, the picture zones
    // directly on the window run from 0 to 14 without a gap, while panes and panels have their own
    // run, w 0, Panel1 1, p_right 2 and p_show 3. An equal number in the two runs is therefore no
    // clash, but a new zone has to be fitted into the first.
    return description;
}
