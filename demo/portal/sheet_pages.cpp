// The test page behind the engine's own sheets: an HTTP sign-in and the script dialogs.
#include "sheet_pages.h"

#include <glib.h>

#include <memory>
#include <string>
#include <string_view>

#include "html.h"

namespace portal {

namespace {

// Answers one test address whose kind parameter selects either an HTTP Basic exchange or a page
// that calls a script dialog. Both lead on to the echo page, whose via value tells what came of
// it. Nothing is kept between requests: the expected user and password stand in the query, so the
// browser's repeat of the same address brings them again beside its Authorization header.
constexpr std::string_view kRealm = "tandrel-sheet-test";

// "Basic " and the base64 of user:password, as a browser sends it.
std::string BasicCredentials(const std::string& user, const std::string& password) {
    // User a and password b give the pair a:b and the result "Basic YTpi".
    std::string pair = user + ":" + password;
    // GLib allocates the text, so the pointer releases it with g_free on every way out.
    std::unique_ptr<gchar, decltype(&g_free)> encoded(
        g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size()), g_free);
    return "Basic " + std::string(encoded.get());
}

void SignIn(const httplib::Request& request, httplib::Response& response) {
    std::string user = request.get_param_value("user");
    std::string password = request.get_param_value("password");
    // An empty user is refused even when the header would match. The whole header value is
    // compared, the word Basic included.
    if (!user.empty() &&
        request.get_header_value("Authorization") == BasicCredentials(user, password)) {
        response.set_redirect("/test/echo?via=signed-in-" + PercentEncode(user), 303);
        return;
    }
    // The status and the challenge header together make a browser ask for an account and repeat
    // the request; the body is what it shows if the user cancels.
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"" + std::string(kRealm) + "\"");
    response.set_content(
        Document("需要登录 - 测试页", "<main><h2 id=\"unauthorized\">需要登录</h2></main>"),
        std::string(kHtml));
}

// The script that asks `question` on a click and reports the answer.
std::string QuestionPage(std::string_view kind, std::string_view question) {
    std::string body =
        "<div id=\"whole-page\" style=\"position:fixed;left:0;top:0;right:0;bottom:0\">"
        "<main><h2>点击页面任意处提问</h2></main></div>\n"
        "<script>document.getElementById(\"whole-page\").addEventListener(\"click\",function(){"
        "var answer=";
    // The question goes in as script code, not as a string, so its result becomes the answer: OK
    // on confirm leads to echo?via=confirm-true. The kind is one of three fixed words by now and
    // needs no escaping.
    body += question;
    body += ";location.href=\"echo?via=\"+encodeURIComponent(\"";
    body += kind;
    body += "-\"+answer);});</script>\n";
    return Document("对话框 - 测试页", body);
}

}  // namespace

void SheetHandler(Context&, const httplib::Request& request, httplib::Response& response) {
    std::string kind = request.get_param_value("kind");
    if (kind == "auth") {
        SignIn(request, response);
        return;
    }
    std::string_view question;
    if (kind == "confirm") {
        question = "confirm(\"确定要提交吗？\")";
    } else if (kind == "prompt") {
        question = "prompt(\"请输入班级：\",\"\")";
    } else if (kind == "alert") {
        question = "alert(\"已提交。\")";
    } else {
        response.status = 404;
        return;
    }
    response.set_content(QuestionPage(kind, question), std::string(kHtml));
}

}  // namespace portal
