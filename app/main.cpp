// tandrel-client: start-up and end of the program.
#include "app/process_state.h"
#include "main_window/form1.h"
#include "secondary_window/form2.h"
#include "skin_pictures.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
    int exitCode;
    {
        tk::TApplication application(argc, argv);
        tk::Application->Initialize();
        tk::Application->SetTitle(kApplicationTitle);
        tk::Application->SetIcon(skin::icon_jpg);
        tk::Application->CreateForm(Form1);  // the first form is the main window
        tk::Application->CreateForm(Form2);
        exitCode = tk::Application->Run();
    }  // the application's windows and their panes are destroyed here
    CurrentSectionTitle.clear();
    CurrentSectionTitle.shrink_to_fit();
    return exitCode;
}
