// Question: a question of ours with two answers, modal over a window of the client.
#pragma once

#include <functional>
#include <memory>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace tk {
class ModalWindowScope;
}

namespace browser {

class Question {
public:
    struct Text {
        const char* title;
        const char* question;
        const char* detail;
        const char* no;   // also Escape and the window's close button
        const char* yes;
        bool yesByDefault;  // what Enter answers
    };

    // Asks at once; `answered` runs once, with the user's answer.
    Question(GtkWindow* parent, const Text& text, std::function<void(bool yes)> answered);
    // Takes the question off the screen; unanswered, `answered` never runs.
    ~Question();
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    bool Answered() const { return !answered_; }

private:
    static void Response(GtkWidget* dialog, int response, Question* self);

    GtkWidget* dialog_;
    std::unique_ptr<tk::ModalWindowScope> modal_;
    std::function<void(bool yes)> answered_;  // empty once answered
};

}  // namespace browser
