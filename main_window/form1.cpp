// TForm1's construction from its description.
#include "main_window/form1.h"

#include "app/shared/addresses.h"
#include "browser/download_policy.h"
#include "browser/web_address.h"
#include "main_window/form1_description.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(tk::TComponent* owner) : tk::TForm(owner) {
    tk::Build(*this, Form1Description());
    // The portal's pages may save files they make themselves; other sites' pages may not.
    browser::SetOwnSite(browser::OriginOf(PortalHomeAddress));
}
