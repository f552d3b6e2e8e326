// The question before a form is sent again.
#include "browser/resubmit_question.h"

#include <gtk/gtk.h>

#include <utility>

#include "toolkit/error_boundary.h"
#include "toolkit/modal_window.h"

namespace browser {

ResubmitQuestion::ResubmitQuestion(GtkWindow* parent, std::function<void()> resend)
    : dialog_(gtk_message_dialog_new(parent, GtkDialogFlags(0), GTK_MESSAGE_QUESTION,
                                     GTK_BUTTONS_NONE, "重新提交表单？")),
      resend_(std::move(resend)) {
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog_),
        "这个页面要再次发送您填写的表单（包括要上传的文件）。重复提交可能会重复执行其中的操作。");
    gtk_window_set_title(GTK_WINDOW(dialog_), kTitle);
    gtk_dialog_add_buttons(GTK_DIALOG(dialog_), "取消(_C)", GTK_RESPONSE_CANCEL, "重新提交(_R)",
                           GTK_RESPONSE_ACCEPT, nullptr);
    // The user asked to try again by pressing 重试: Enter does what they asked for.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    g_signal_connect(dialog_, "response", G_CALLBACK(tk::Guarded<&Response>), this);
    modal_ = std::make_unique<tk::ModalWindowScope>(GTK_WINDOW(dialog_));
    gtk_widget_show(dialog_);
    gtk_window_present(GTK_WINDOW(dialog_));
}

ResubmitQuestion::~ResubmitQuestion() {
    modal_.reset();
    g_signal_handlers_disconnect_by_data(dialog_, this);
    gtk_widget_destroy(dialog_);
}

void ResubmitQuestion::Response(GtkWidget* dialog, int response, ResubmitQuestion* self) {
    if (self->answered_)
        return;
    self->answered_ = true;
    gtk_widget_hide(dialog);
    self->modal_.reset();  // the windows take input again, the page's first
    if (response == GTK_RESPONSE_ACCEPT)
        self->resend_();
}

}  // namespace browser
