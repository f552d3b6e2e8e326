// The leave-page question, asked by us.
#include "browser/leave_page_question.h"

#include <utility>

#include "toolkit/error_boundary.h"
#include "toolkit/modal_window.h"

namespace browser {

namespace {

constexpr int kLeave = 1;
constexpr int kStay = 2;

}  // namespace

LeavePageQuestion::LeavePageQuestion(GtkWindow* parent, WebKitScriptDialog* dialog,
                                     std::function<void()> stayed)
    : dialog_(webkit_script_dialog_ref(dialog)), stayed_(std::move(stayed)) {
    question_ = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT,
                                       GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "要离开此页吗？");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question_),
                                             "你所做的更改可能不会保存。");
    g_object_ref(question_);  // destroyed with its parent, it is still ours to destroy
    gtk_window_set_title(GTK_WINDOW(question_), "离开此页");
    gtk_dialog_add_buttons(GTK_DIALOG(question_), "留在页面(_S)", kStay, "离开页面(_L)", kLeave,
                           nullptr);
    // What the page would lose is kept unless the user chooses otherwise.
    gtk_dialog_set_default_response(GTK_DIALOG(question_), kStay);
    g_signal_connect(question_, "response", G_CALLBACK(tk::Guarded<&Response>), this);
    modal_ = std::make_unique<tk::ModalWindowScope>(GTK_WINDOW(question_));
    gtk_widget_show(question_);
    gtk_window_present(GTK_WINDOW(question_));
}

LeavePageQuestion::~LeavePageQuestion() {
    if (dialog_) {
        stayed_ = nullptr;
        Answer(false);
    }
}

void LeavePageQuestion::Response(GtkDialog*, int response, LeavePageQuestion* self) {
    if (self->dialog_)
        self->Answer(response == kLeave);  // Escape and the window's close button stay too
}

void LeavePageQuestion::Answer(bool leave) {
    modal_.reset();
    g_signal_handlers_disconnect_by_data(question_, this);
    gtk_widget_destroy(question_);
    g_object_unref(question_);
    webkit_script_dialog_confirm_set_confirmed(dialog_, leave);
    webkit_script_dialog_close(dialog_);
    webkit_script_dialog_unref(std::exchange(dialog_, nullptr));
    if (!leave && stayed_)
        std::exchange(stayed_, nullptr)();
}

}  // namespace browser
