// The client's page for a failed load.
#include "browser/error_page.h"

#include "browser/webkit_control.h"

namespace browser {

namespace {

// Text made safe for HTML, inside elements and quoted attributes alike.
std::string Escaped(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string result = escaped;
    g_free(escaped);
    return result;
}

// The skin's colours: the title strip's blue, its lighter tiles, the status line's teal.
constexpr char kStyle[] =
    "body{margin:0;background:#ffffff;color:#333333;font:14px sans-serif}"
    ".title{background:#2569b4;color:#ffffff;padding:10px 16px;font-size:16px}"
    ".body{padding:12px 16px;line-height:1.6}"
    ".address{color:#02807f;word-break:break-all}"
    ".retry{display:inline-block;margin-top:8px;padding:3px 18px;background:#398ad9;"
    "color:#ffffff;text-decoration:none;border:1px solid #2569b4}";

}  // namespace

const char* FailureReason(const GError* error) {
    if (!error)
        return kReasonOther;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED: return kReasonRefused;
        case G_IO_ERROR_HOST_NOT_FOUND:
        case G_IO_ERROR_HOST_UNREACHABLE: return kReasonHostNotFound;
        case G_IO_ERROR_CONNECTION_CLOSED: return kReasonReset;  // also a broken pipe
        case G_IO_ERROR_TIMED_OUT: return kReasonNoAnswer;
        default: return kReasonOther;
        }
    }
    if (error->domain == G_RESOLVER_ERROR)
        return kReasonHostNotFound;
    if (error->domain == G_TLS_ERROR)
        return kReasonTls;
    return kReasonOther;
}

bool LoadCalledOff(const GError* error) {
    if (!error)
        return false;
    if (error->domain == WEBKIT_NETWORK_ERROR)
        return error->code == WEBKIT_NETWORK_ERROR_CANCELLED;
    if (error->domain == WEBKIT_POLICY_ERROR)
        return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE;
    // Audio or video: the engine's player loads it again itself and plays it.
    if (error->domain == WEBKIT_PLUGIN_ERROR)
        return error->code == WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD;
    if (error->domain == G_IO_ERROR)
        return error->code == G_IO_ERROR_CANCELLED;
    return false;
}

std::string ErrorPageHtml(const std::string& uri, const std::string& reason) {
    // No script of any kind runs in it: its address, and so its origin, is the failed one's.
    return std::string("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" "
                       "content=\"default-src 'none'; style-src 'unsafe-inline'\">"
                       "<title>页面没能打开</title><style>") +
           kStyle + "</style></head><body><div class=\"title\">页面没能打开</div>" +
           "<div class=\"body\"><div>地址：<span class=\"address\">" + Escaped(uri) +
           "</span></div><div>原因：<span class=\"reason\">" + Escaped(reason) +
           "</span></div><a class=\"retry\" href=\"" + Escaped(uri) + "\">重试</a></div>" +
           "</body></html>";
}

void ShowErrorPage(WebKitWebView* view, const std::string& uri, const std::string& reason) {
    if (WebKitControl* control = WebKitControl::Of(view))
        control->ErrorPageComing();
    // In place of the failed load, under its address, as the engine shows its own page.
    webkit_web_view_load_alternate_html(view, ErrorPageHtml(uri, reason).c_str(), uri.c_str(),
                                        uri.c_str());
}

}  // namespace browser
