// TApplication: the one application object; its loop hands every event to the message event.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "form.h"
#include "messages.h"

union _GdkEvent;

namespace tk {

class TApplicationEvents;
namespace detail {
struct LoopAccess;
}

// The launcher's show command, taken from the toolkit's own options.
enum class TShowCommand { Normal = 1, Maximized = 3, MinimizedNoActivate = 7 };

// What --help and --version say of the program; an empty name is argv[0]'s file name.
struct TProgramInfo {
    std::string name;
    std::string version;
    std::string summary;  // a line under the usage
};

class TApplication : public TComponent {
public:
    // Takes the toolkit's options (--start-maximized, --start-minimized, --help, --version)
    // and GTK's own from the command line, then opens the display. When the command line asks
    // for help or the version, or holds anything else, that is answered on the terminal, no
    // display is opened and the application is terminated at once: Run returns 0 (help,
    // version) or 2 (a mistake).
    TApplication(int& argc, char**& argv, const TProgramInfo& program = {});
    ~TApplication() override;

    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    // The program icon, shown with the taskbar entry.
    void SetIcon(std::span<const unsigned char> jpeg);

    // Creates a form owned by the application; the first one becomes the main form. A failure
    // is reported in a message box and the application ends with exit code 1.
    template <class Form>
    void CreateForm(Form*& reference);
    TForm* MainForm() const { return mainForm_; }
    TShowCommand ShowCommand() const { return showCommand_; }

    // Shows the main form as the show command says, then runs the message loop until
    // Terminate. Returns the process's exit code.
    int Run();
    // Has Run() call `work` once the main form's first frame has gone out to the screen: at
    // once where the form starts minimised, and at the latest kFirstFrameLatestMs after the
    // showing (a window kept off the screen is not drawn).
    void AfterFirstFrame(std::function<void()> work);
    static constexpr unsigned kFirstFrameLatestMs = 2000;
    void Terminate();
    bool Terminated() const { return terminated_; }
    void Minimize();  // the taskbar entry only; forms keep their visibility
    void Restore();
    // Runs the loop until no event is pending.
    void ProcessMessages();

    // The report of an error that escaped a handler: a modal box with the error's text,
    // the title as caption and an error icon. The program goes on. Handlers' errors come here
    // through the error boundary (error_boundary.h).
    void HandleException(const std::exception& error);

private:
    friend class TApplicationEvents;
    friend class TForm;
    friend struct detail::LoopAccess;
    void AddForm(TForm* form);
    void FormCreationFailed();  // inside the catch block
    static void DispatchEvent(::_GdkEvent* event, void* data);

    std::string title_;
    TForm* mainForm_ = nullptr;
    TShowCommand showCommand_ = TShowCommand::Normal;
    bool terminated_ = false;
    int exitCode_ = 0;
    std::vector<TApplicationEvents*> eventHandlers_;
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

// The one application object, set while it exists.
extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference) {
    if (terminated_)
        return;
    try {
        reference = new Form(this);
        AddForm(reference);
    } catch (...) {
        FormCreationFailed();
    }
}

}  // namespace tk
