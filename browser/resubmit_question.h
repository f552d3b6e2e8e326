// ResubmitQuestion: asks before a form that failed to go out is sent again.
#pragma once

#include <functional>
#include <memory>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace tk {
class ModalWindowScope;
}

namespace browser {

// A form sent twice may do twice what it does (an upload, a registration), so a browser asks
// first. Modal to `parent` from creation to destruction; `resend` runs once, if the user says
// so. Destroying the question takes it off the screen unanswered.
class ResubmitQuestion {
public:
    static constexpr char kTitle[] = "重新提交表单";

    ResubmitQuestion(GtkWindow* parent, std::function<void()> resend);
    ~ResubmitQuestion();
    ResubmitQuestion(const ResubmitQuestion&) = delete;
    ResubmitQuestion& operator=(const ResubmitQuestion&) = delete;

    bool Answered() const { return answered_; }

private:
    static void Response(GtkWidget* dialog, int response, ResubmitQuestion* self);

    GtkWidget* dialog_;
    std::unique_ptr<tk::ModalWindowScope> modal_;
    std::function<void()> resend_;
    bool answered_ = false;
};

}  // namespace browser
