// The client's own page for a load that failed, in place of the engine's: in Chinese, in the
// skin's colours, naming the address and the reason, with a link that loads the address again.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace browser {

// The reasons, in the user's words.
inline constexpr char kReasonRefused[] = "服务器拒绝了连接，它可能没有在运行。";
inline constexpr char kReasonHostNotFound[] = "找不到这台服务器，请检查地址和网络连接。";
inline constexpr char kReasonReset[] = "连接被服务器中断了。";
inline constexpr char kReasonNoAnswer[] = "服务器在 30 秒内没有应答。";
inline constexpr char kReasonTls[] = "无法与服务器建立安全连接（证书或加密协商出错）。";
inline constexpr char kReasonOther[] = "网络出错，页面没能打开。";

// The reason to show for the engine's `error`.
const char* FailureReason(const GError* error);
// A load that was called off (a newer navigation, a download, the user's stop), or handed to
// the engine's media player, which plays it: no page.
bool LoadCalledOff(const GError* error);

// The page itself: `uri` and `reason` appear as text, escaped.
std::string ErrorPageHtml(const std::string& uri, const std::string& reason);

// Shows the page in `view` in place of the engine's or the current one, with `uri` as its
// address. Its own load raises no events on the pane that hosts `view`.
void ShowErrorPage(WebKitWebView* view, const std::string& uri, const std::string& reason);

}  // namespace browser
