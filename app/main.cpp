// tandrel-client: start-up and end of the program.
#include <cstdio>
#include <string>

#include "app/private_folder.h"
#include "app/shared/process_state.h"
#include "browser/engine.h"
#include "main_window/form1.h"
#include "secondary_window/form2.h"
#include "skin_pictures.h"
#include "toolkit/application.h"

namespace {

const tk::TProgramInfo kProgram{"tandrel-client", TANDREL_VERSION,
                                "A desktop window onto the Tandrel resource platform."};

int RunClient(int argc, char** argv) {
    browser::ProbeSandbox();  // it runs while GTK starts
    tk::TApplication application(argc, argv, kProgram);
    if (application.Terminated())  // the command line asked for help or the version, or was wrong
        return application.Run();
    tk::Application->Initialize();
    browser::HoldWebProcess();  // the window is on the screen before the engine loads
    tk::Application->SetTitle(kApplicationTitle);
    tk::Application->SetIcon(skin::icon_jpg);
    tk::Application->CreateForm(Form1);  // the first form is the main window
    tk::Application->CreateForm(Form2);
    tk::Application->AfterFirstFrame(browser::StartWebProcess);
    return tk::Application->Run();
}  // the application's windows and their panes are destroyed here

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    if (!app::MakePrivateFolder(why)) {  // before GTK and the engine read the environment
        std::fprintf(stderr, "tandrel-client: %s\n", why.c_str());
        return 1;
    }
    int exitCode;
    try {
        exitCode = RunClient(argc, argv);
    } catch (const tk::Error& error) {  // no display to show a message box on
        std::fprintf(stderr, "tandrel-client: %s\n", error.what());
        exitCode = 1;
    }
    browser::ReleaseEngine();
    app::RemovePrivateFolder();  // once the engine's processes have ended
    CurrentSectionTitle.clear();
    CurrentSectionTitle.shrink_to_fit();
    return exitCode;
}
