// The question before a form is sent again.
#include "browser/resubmit_question.h"

#include <utility>

namespace browser {

namespace {

// The user asked to try again by pressing 重试: Enter does what they asked for.
constexpr Question::Text kText = {
    "重新提交表单", "重新提交表单？",
    "这个页面要再次发送您填写的表单（包括要上传的文件）。重复提交可能会重复执行其中的操作。",
    "取消(_C)", "重新提交(_R)", true};

}  // namespace

std::unique_ptr<Question> AskToResubmit(GtkWindow* parent, std::function<void()> resend) {
    return std::make_unique<Question>(parent, kText, [resend = std::move(resend)](bool yes) {
        if (yes)
            resend();
    });
}

}  // namespace browser
