// The eight section zones, and the position label that names the zone under the pointer or,
// over the background, the section opened last.
#include "app/shared/addresses.h"
#include "app/shared/process_state.h"
#include "main_window/form1.h"

// The overlay goes first and the title is recorded before the navigation, so a failing
// Navigate leaves both done and ends the handler there.
void TForm1::OpenSection(const TImage* zone, const std::string& address) {
    HideShowPanel();
    CurrentSectionTitle = zone->Hint();
    w->Navigate(address);
}

void TForm1::b1Click(TObject*) { OpenSection(b1, LoginAddress); }
void TForm1::b2Click(TObject*) { OpenSection(b2, CloudResourcesAddress); }
void TForm1::b3Click(TObject*) { OpenSection(b3, UploadShareAddress); }
void TForm1::b4Click(TObject*) { OpenSection(b4, TodayRankingAddress); }
void TForm1::b5Click(TObject*) { OpenSection(b5, PersonalInfoAddress); }
void TForm1::b6Click(TObject*) { OpenSection(b6, ChangePasswordAddress); }
void TForm1::b7Click(TObject*) { OpenSection(b7, RegisterAddress); }

// Log out also brings the start page back, reloaded without the first showing's query.
void TForm1::b8Click(TObject*) {
    OpenSection(b8, LogoutAddress);
    p_show->SetVisible(true);
    w_show->Navigate(LogoutStartPageAddress);
}

void TForm1::b1MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b1->Hint()); }
void TForm1::b2MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b2->Hint()); }
void TForm1::b3MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b3->Hint()); }
void TForm1::b4MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b4->Hint()); }
void TForm1::b5MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b5->Hint()); }
void TForm1::b6MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b6->Hint()); }
void TForm1::b7MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b7->Hint()); }
void TForm1::b8MouseMove(TObject*, TShiftState, int, int) { url->SetCaption(b8->Hint()); }

void TForm1::img_mainMouseMove(TObject*, TShiftState, int, int) {
    url->SetCaption(CurrentSectionTitle);
}
