// The test page behind the engine's own sheets: an HTTP sign-in and the script dialogs.
#pragma once

#include <httplib.h>

#include "routes.h"

namespace portal {

// /test/sheet?kind=auth&user=U&password=P asks for HTTP Basic sign-in and answers 401 until a
// request carries U and P, then sends the browser on to echo?via=signed-in-U (303).
// /test/sheet?kind=confirm, prompt or alert: a click anywhere (#whole-page) asks that
// question, then goes to echo?via=KIND-ANSWER (the answer form-encoded: true or false, the
// text typed or null, undefined). An unknown kind is 404.
void SheetHandler(Context& context, const httplib::Request& request, httplib::Response& response);

}  // namespace portal
