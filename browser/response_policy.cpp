// What becomes of a frame's answer: shown, or offered as a file.
#include "browser/response_policy.h"

namespace browser {

namespace {

// Content-Disposition: attachment, as the engine reads it; "inline" or none is shown.
bool SentAsAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    char* disposition = nullptr;
    if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        return false;
    bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

}  // namespace

void DecideResponse(WebKitResponsePolicyDecision* decision) {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    // The engine's default ignores a type it cannot show, and the click does nothing.
    if (!webkit_response_policy_decision_is_mime_type_supported(decision) ||
        SentAsAttachment(response))
        webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    else
        webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
}

}  // namespace browser
