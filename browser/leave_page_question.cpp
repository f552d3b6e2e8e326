// The leave-page question, asked by us.
#include "browser/leave_page_question.h"

#include <utility>

namespace browser {

namespace {

// What the page would lose is kept unless the user chooses otherwise.
constexpr Question::Text kText = {"离开此页", "要离开此页吗？", "你所做的更改可能不会保存。",
                                  "留在页面(_S)", "离开页面(_L)", false};

}  // namespace

LeavePageQuestion::LeavePageQuestion(GtkWindow* parent, WebKitScriptDialog* dialog,
                                     std::function<void()> stayed)
    : dialog_(webkit_script_dialog_ref(dialog)),
      stayed_(std::move(stayed)),
      question_(parent, kText, [this](bool leave) { Answer(leave); }) {}

LeavePageQuestion::~LeavePageQuestion() {
    if (dialog_) {
        stayed_ = nullptr;
        Answer(false);
    }
}

void LeavePageQuestion::Answer(bool leave) {
    webkit_script_dialog_confirm_set_confirmed(dialog_, leave);
    webkit_script_dialog_close(dialog_);
    webkit_script_dialog_unref(std::exchange(dialog_, nullptr));
    if (!leave && stayed_)
        std::exchange(stayed_, nullptr)();
}

}  // namespace browser
