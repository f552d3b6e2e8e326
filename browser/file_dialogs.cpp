// The file dialogs a page can ask for: where to save a download, which files to upload.
#include "browser/file_dialogs.h"

#include <gtk/gtk.h>

#include "browser/compat.h"
#include "toolkit/error_boundary.h"
#include "toolkit/modal_window.h"

namespace browser {

namespace {

// How many FileDialog objects exist: the constructor adds one and the destructor takes it away.
int openDialogs = 0;

GtkWidget* NewChooser(GtkWindow* parent, const char* title, GtkFileChooserAction action,
                      const char* acceptLabel) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, parent, action, "取消(_C)",
                                                    GTK_RESPONSE_CANCEL, acceptLabel,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // Local files only, so that a choice can be had as a plain path.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    return dialog;
}

// The user's Downloads folder when there is one, else HOME.
std::string DownloadFolder() {
    // The string belongs to GLib and is not freed here. It is null when no such folder is
    // configured, and a configured one may have been deleted since.
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (downloads && g_file_test(downloads, G_FILE_TEST_IS_DIR))
        return downloads;
    return g_get_home_dir();
}

// Asked by the chooser when the chosen file exists: our own question, in the window's language.
GtkFileChooserConfirmation ConfirmOverwrite(GtkFileChooser* chooser, gpointer) {
    // Both strings are ours to free, which waits until the question is closed.
    gchar* path = gtk_file_chooser_get_filename(chooser);
    gchar* name = g_path_get_basename(path);
    GtkWidget* question = gtk_message_dialog_new(
        GTK_WINDOW(chooser), GTK_DIALOG_DESTROY_WITH_PARENT,
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "文件“%s”已经存在。要替换它吗？", name);
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(question), "原文件会保留到新文件完整下载为止；下载失败或取消时原文件不变。");
    gtk_window_set_title(GTK_WINDOW(question), "替换文件");
    gtk_dialog_add_buttons(GTK_DIALOG(question), "取消(_C)", GTK_RESPONSE_CANCEL, "替换(_R)",
                           GTK_RESPONSE_ACCEPT, nullptr);
    // Enter alone keeps the existing file; replacing it takes a deliberate choice.
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
    int answer;
    {
        // The inner block ends the modal scope while the question's window still exists.
        // gtk_dialog_run handles other events until an answer comes.
        tk::ModalWindowScope modal(GTK_WINDOW(question));
        answer = gtk_dialog_run(GTK_DIALOG(question));
    }
    gtk_widget_destroy(question);
    g_free(name);
    g_free(path);
    // Closing the question by its close box or Escape also counts as no, and returns the user to
    // the chooser.
    return answer == GTK_RESPONSE_ACCEPT ? GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME
                                         : GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
}

void Show(GtkWidget* dialog) {
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

// Stays true after an answer, while the dialog is merely hidden, until its owner deletes it.
// Download::DecideDestination relies on this to turn away a second request.
bool FileDialogOpen() {
    return openDialogs > 0;
}

// Leaves the dialog unshown: each derived constructor sets its options first and calls Show last.
FileDialog::FileDialog(GtkWindow* parent, const char* title, int action, const char* acceptLabel)
    : folders_(std::make_unique<compat::ChooserFolders>()),
      dialog_(NewChooser(parent, title, GtkFileChooserAction(action), acceptLabel)) {
    ++openDialogs;
    g_signal_connect(dialog_, "response", G_CALLBACK(tk::Guarded<&Response>), this);
    modal_ = std::make_unique<tk::ModalWindowScope>(GTK_WINDOW(dialog_));
}

// The modal scope and the handler both refer to the window, so they end before it is destroyed.
FileDialog::~FileDialog() {
    --openDialogs;
    modal_.reset();
    g_signal_handlers_disconnect_by_data(dialog_, this);
    gtk_widget_destroy(dialog_);
}

// Only the first response counts. The window is hidden before the answer is passed on, since the
// owner may keep the object for a while.
void FileDialog::Response(GtkWidget* dialog, int response, FileDialog* self) {
    if (self->answered_)
        return;
    self->answered_ = true;
    gtk_widget_hide(dialog);
    self->Answered(response == GTK_RESPONSE_ACCEPT);  // may delete self
}

// Returns with the dialog on screen and does not wait; the answer reaches `done` later, through
// Response and Answered.
SaveDialog::SaveDialog(GtkWindow* parent, const std::string& proposedName, Done done)
    : FileDialog(parent, "保存文件", GTK_FILE_CHOOSER_ACTION_SAVE, "保存(_S)"),
      done_(std::move(done)) {
    auto* chooser = GTK_FILE_CHOOSER(Chooser());
    gtk_file_chooser_set_current_folder(chooser, DownloadFolder().c_str());
    gtk_file_chooser_set_current_name(chooser, proposedName.c_str());
    // Without this the chooser never emits "confirm-overwrite", and an existing file would be
    // accepted unasked.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // Should the question fail, the existing file is kept and the user chooses again.
    g_signal_connect(
        Chooser(), "confirm-overwrite",
        G_CALLBACK((tk::Guarded<&ConfirmOverwrite, GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN>)),
        nullptr);
    Show(Chooser());
}

// An empty path tells the owner that nothing was chosen, as Download::Chosen expects.
void SaveDialog::Answered(bool accepted) {
    std::string path;
    gchar* chosen = accepted ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(Chooser())) : nullptr;
    if (chosen) {
        path = chosen;
        g_free(chosen);
    }
    // Moved to a local first, because the callback may delete this dialog, as Download::Chosen
    // does, and would otherwise destroy itself while running.
    Done done = std::move(done_);
    done(path);
}

OpenDialog::OpenDialog(GtkWindow* parent, bool multiple, Done done)
    : FileDialog(parent, "选择要上传的文件", GTK_FILE_CHOOSER_ACTION_OPEN, "打开(_O)"),
      done_(std::move(done)) {
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(Chooser()), multiple);
    // Not the recent files, which the client keeps none of.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(Chooser()), g_get_home_dir());
    Show(Chooser());
}

// With no types given the chooser stays unfiltered. The chooser takes over the filters added to
// it, so none is freed here.
void OpenDialog::LimitTo(const std::vector<std::string>& mimeTypes) {
    if (mimeTypes.empty())
        return;
    GtkFileFilter* accepted = gtk_file_filter_new();
    gtk_file_filter_set_name(accepted, "网页接受的文件");
    for (const std::string& type : mimeTypes)
        gtk_file_filter_add_mime_type(accepted, type.c_str());
    // The second filter lets the user pick a file outside the accepted types, so the types are a
    // help in choosing and no guarantee about the result.
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "所有文件");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(Chooser()), accepted);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(Chooser()), all);
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(Chooser()), accepted);
}

// An empty list means the user cancelled. The paths are copied out before the list and its strings
// are freed together.
void OpenDialog::Answered(bool accepted) {
    std::vector<std::string> paths;
    if (accepted) {
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(Chooser()));
        for (GSList* item = files; item; item = item->next)
            paths.emplace_back(static_cast<char*>(item->data));
        g_slist_free_full(files, g_free);
    }
    // A local for the same reason as in SaveDialog: the callback may delete this object.
    Done done = std::move(done_);
    done(paths);
}

}  // namespace browser
