// The question a page's beforeunload handler asks before it is left: ours, in Chinese, modal
// over the pane's window, in place of the engine's sheet inside the page.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "browser/question.h"

namespace browser {

class LeavePageQuestion {
public:
    // Asks at once and answers `dialog` with the user's choice; `stayed` runs, last, when the
    // user chose to stay (or closed the question). The engine waits for the answer meanwhile.
    LeavePageQuestion(GtkWindow* parent, WebKitScriptDialog* dialog, std::function<void()> stayed);
    // Gone unanswered (the pane or its view goes away): the page stays.
    ~LeavePageQuestion();
    LeavePageQuestion(const LeavePageQuestion&) = delete;
    LeavePageQuestion& operator=(const LeavePageQuestion&) = delete;

private:
    void Answer(bool leave);

    WebKitScriptDialog* dialog_;  // referenced until answered
    std::function<void()> stayed_;
    Question question_;
};

}  // namespace browser
