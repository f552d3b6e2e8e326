// TForm2: the secondary browser window, created hidden and never shown.
#pragma once

#include "browser/web_browser.h"
#include "toolkit/form.h"

class TForm2 : public tk::TForm {
public:
    explicit TForm2(tk::TComponent* owner);

    browser::TWebBrowser* web = nullptr;
};

// The secondary window, set at start-up after the main window.
extern TForm2* Form2;
