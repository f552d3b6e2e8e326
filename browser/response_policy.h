// What becomes of a frame's answer: the engine shows it, or the user is offered it as a file.
#pragma once

#include <webkit2/webkit2.h>

namespace browser {

// What the engine can show is shown; what it cannot, and what the server sends as an
// attachment, goes to the save dialog (downloads.cpp, under its rules), in any frame: a link
// followed inside a frame is the user's as much as one in the page.
void DecideResponse(WebKitResponsePolicyDecision* decision);

}  // namespace browser
