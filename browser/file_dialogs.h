// The file dialogs a page can ask for: where to save a download, which files to upload.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace tk {
class ModalWindowScope;
}

namespace browser {

namespace compat {
class ChooserFolders;
}

// True while one of the dialogs below is up: there is never more than one at a time.
bool FileDialogOpen();

// A file chooser of ours, modal over the application's windows from creation to destruction.
class FileDialog {
public:
    virtual ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

protected:
    FileDialog(GtkWindow* parent, const char* title, int action, const char* acceptLabel);
    // The user answered: `accepted` when they chose. Runs once; may delete this dialog.
    virtual void Answered(bool accepted) = 0;
    GtkWidget* Chooser() const { return dialog_; }

private:
    static void Response(GtkWidget* dialog, int response, FileDialog* self);

    std::unique_ptr<compat::ChooserFolders> folders_;  // made before the chooser, gone after it
    GtkWidget* dialog_;
    std::unique_ptr<tk::ModalWindowScope> modal_;
    bool answered_ = false;
};

// GTK's save dialog, modal to `parent`, in the user's Downloads folder (else HOME) with
// `proposedName` filled in. Choosing an existing file asks before it is replaced. `done` gets
// the chosen path, or an empty one when the user cancelled.
class SaveDialog : public FileDialog {
public:
    using Done = std::function<void(const std::string& path)>;
    SaveDialog(GtkWindow* parent, const std::string& proposedName, Done done);

private:
    void Answered(bool accepted) override;
    Done done_;
};

// GTK's open dialog, modal to `parent`, in HOME, for files to upload. `done` gets the chosen paths,
// none when the user cancelled.
class OpenDialog : public FileDialog {
public:
    using Done = std::function<void(const std::vector<std::string>& paths)>;
    OpenDialog(GtkWindow* parent, bool multiple, Done done);
    // Offers only files of these MIME types (the page's accept list); the user may widen it.
    void LimitTo(const std::vector<std::string>& mimeTypes);

private:
    void Answered(bool accepted) override;
    Done done_;
};

}  // namespace browser
