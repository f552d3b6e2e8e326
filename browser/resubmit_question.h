// The question before a form that failed to go out is sent again.
#pragma once

#include <functional>
#include <memory>

#include "browser/question.h"

namespace browser {

// A form sent twice may do twice what it does (an upload, a registration), so a browser asks
// first; `resend` runs if the user says so.
std::unique_ptr<Question> AskToResubmit(GtkWindow* parent, std::function<void()> resend);

}  // namespace browser
