// A question of ours with two answers.
#include "browser/question.h"

#include <gtk/gtk.h>

#include <utility>

#include "toolkit/error_boundary.h"
#include "toolkit/modal_window.h"

namespace browser {

namespace {

constexpr int kNo = 1;
constexpr int kYes = 2;

}  // namespace

Question::Question(GtkWindow* parent, const Text& text, std::function<void(bool yes)> answered)
    : dialog_(gtk_message_dialog_new(parent, GtkDialogFlags(0), GTK_MESSAGE_QUESTION,
                                     GTK_BUTTONS_NONE, "%s", text.question)),
      answered_(std::move(answered)) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog_), "%s", text.detail);
    gtk_window_set_title(GTK_WINDOW(dialog_), text.title);
    gtk_dialog_add_buttons(GTK_DIALOG(dialog_), text.no, kNo, text.yes, kYes, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), text.yesByDefault ? kYes : kNo);
    g_signal_connect(dialog_, "response", G_CALLBACK(tk::Guarded<&Response>), this);
    modal_ = std::make_unique<tk::ModalWindowScope>(GTK_WINDOW(dialog_));
    gtk_widget_show(dialog_);
    gtk_window_present(GTK_WINDOW(dialog_));
}

Question::~Question() {
    modal_.reset();
    g_signal_handlers_disconnect_by_data(dialog_, this);
    gtk_widget_destroy(dialog_);
}

void Question::Response(GtkWidget* dialog, int response, Question* self) {
    if (!self->answered_)
        return;
    gtk_widget_hide(dialog);
    self->modal_.reset();  // the windows take input again, the page's first
    // The answer may destroy the question: it runs last, from the stack.
    std::exchange(self->answered_, nullptr)(response == kYes);
}

}  // namespace browser
