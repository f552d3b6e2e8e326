// The secondary window as data: a sizable frame filled by one browser pane.
#include "secondary_window/form2.h"

#include "toolkit/form_description.h"

using tk::Field;
using tk::kNoTabOrder;

TForm2* Form2 = nullptr;

namespace {

const tk::TFormDescription<TForm2>& Form2Description() {
    static const tk::TFormDescription<TForm2> description{
        .window = {
            .borderStyle = tk::TBorderStyle::bsSizeable,
            .clientWidth = 912,
            .clientHeight = 442,
            .caption = "Tandrel—资源平台",
            .color = tk::clBtnFace,
            .font = {"MS Sans Serif", -11, tk::clWindowText},
            .position = tk::TPosition::poScreenCenter,
            .windowState = tk::TWindowState::wsMaximized,
        },
        .events = {},
        .components = {
// member               name   parent   left, top, width × height  visible tab order  hint     cursor
//   settings
//   events
{Field(&TForm2::web),   "web", nullptr, {0, 0, 912, 442},          true,   0,         nullptr, tk::TCursor::crDefault,
    {.align = tk::TAlign::alClient},
    {}},
        },
    };
    return description;
}

}  // namespace

TForm2::TForm2(tk::TComponent* owner) : tk::TForm(owner) {
    tk::Build(*this, Form2Description());
}
