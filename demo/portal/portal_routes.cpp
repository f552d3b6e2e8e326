// The handlers of the two hosts' addresses: forms, sessions and which page to answer with.
#include <charconv>
#include <string>

#include "accounts.h"
#include "downloads.h"
#include "pages.h"
#include "routes.h"

namespace portal {

namespace {

// Turns requests into pages: a handler finds the visitor through the session cookie where the page
// needs one, checks the form fields, calls the accounts object and sends a page with a matching
// status. The table at the end ties paths, sites and methods to the handlers, and PortalRoutes
// hands it to the dispatcher. Accounts and sessions live in the shared Context, not in the
// handlers. Forms answer GET with an empty form and do their work on POST, so a handler serving
// both tests the method first.
constexpr std::size_t kMaxUploadBytes = 1024 * 1024;
// Login sets this cookie, logout clears it and VisitorOf reads it, so all of them have to use this
// one constant.
constexpr std::string_view kSessionCookie = "TandrelSession";

using httplib::Request;
using httplib::Response;

void SendPage(Response& response, const std::string& html, int status = 200) {
    response.status = status;
    response.set_content(html, std::string(kHtml));
}

// The value of cookie `name` in the request's Cookie header, if it is there.
std::optional<std::string> CookieValue(const Request& request, std::string_view name) {
    // Keeps the header's text alive for the views below, which point into it; the result is copied
    // out before it goes away.
    std::string cookies = request.get_header_value("Cookie");
    std::string_view header = cookies;
    while (!header.empty()) {
        // For the last cookie find gives npos: substr then takes the whole rest, and header
        // becomes empty, which ends the loop.
        auto end = header.find(';');
        std::string_view pair = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') {
            pair.remove_prefix(1);
        }
        auto equals = pair.find('=');
        // The whole name must match, and the first '=' splits the pair, so a value may contain
        // further ones. With "a=1; TandrelSession=xyz" the first pair is passed over, the second
        // loses its leading space and "xyz" is returned. Of two cookies with the same name the
        // first wins, and an empty value comes back as an empty string, not as absent.
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

// A request without the cookie is a guest and does not reach the accounts at all.
Visitor VisitorOf(Context& context, const Request& request) {
    auto token = CookieValue(request, kSessionCookie);
    return token ? context.accounts.UserOfSession(*token) : std::nullopt;
}

Notice Error(std::string text) { return {Notice::Kind::kError, std::move(text)}; }

void StartPageHandler(Context&, const Request& request, Response& response) {
    // A missing parameter reads as an empty string, so it counts as "not channel 208" without a
    // test of its own.
    SendPage(response, StartPage(request.get_param_value("c") == "208"));
}

void SidePanelHandler(Context&, const Request&, Response& response) {
    SendPage(response, SidePanelPage());
}

void HomeHandler(Context& context, const Request& request, Response& response) {
    SendPage(response, HomePage(VisitorOf(context, request)));
}

void LoginHandler(Context& context, const Request& request, Response& response) {
    Visitor visitor = VisitorOf(context, request);
    // Tests for "not POST" rather than for GET, because HEAD arrives here as well.
    if (request.method != "POST") {
        SendPage(response, LoginPage(visitor, {}, ""));
        return;
    }
    std::string name = request.get_param_value("username");
    std::string password = request.get_param_value("password");
    // Every failure gives the same message, so the page does not tell whether the name or the
    // password was wrong. The name is passed back to refill the form.
    if (context.accounts.CheckPassword(name, password) != AccountResult::kOk) {
        SendPage(response, LoginPage(visitor, Error("用户名或密码错误，请重新输入。"), name));
        return;
    }
    // A fresh token on every login; the one the visitor may still hold ends here.
    if (auto old = CookieValue(request, kSessionCookie)) {
        context.accounts.EndSession(*old);
    }
    std::string token = context.accounts.StartSession(name);
    // With neither Max-Age nor Expires the browser drops the cookie when its own session ends.
    // HttpOnly hides it from scripts, and SameSite=Lax keeps it off POSTs coming from other sites.
    // LogoutHandler must repeat the same Path, or the browser would not match this cookie when
    // clearing it.
    response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + token +
                                          "; Path=/; HttpOnly; SameSite=Lax");
    // 303 makes the browser fetch the target with GET, so reloading the page does not send the
    // password again.
    response.set_redirect("/chuzhong/personal/main.aspx", 303);
}

void ResourceListHandler(Context& context, const Request& request, Response& response) {
    SendPage(response, ResourceListPage(VisitorOf(context, request), request.get_param_value("c")));
}

void ResourceHandler(Context& context, const Request& request, Response& response) {
    int id = 0;  // no resource has it
    std::string text = request.get_param_value("id");
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number that fits an int: "3" gives 3, while "2x" stops early with
    // id already 2 and is reset here. Empty and too large values report an error.
    if (ec != std::errc() || end != text.data() + text.size()) {
        id = 0;
    }
    // Page and status are derived from the same id, so they agree. The id may come from the query
    // or from a posted form, as get_param_value covers both.
    SendPage(response, ResourcePage(VisitorOf(context, request), id, request.method),
             HasResource(id) ? 200 : 404);
}

void UploadHandler(Context& context, const Request& request, Response& response) {
    Visitor visitor = VisitorOf(context, request);
    if (request.method != "POST") {
        SendPage(response, UploadPage(visitor, {}));
        return;
    }
    // A browser sends the field with an empty file name when nothing was chosen, so has_file alone
    // is not enough.
    if (!request.has_file("file") || request.get_file_value("file").filename.empty()) {
        SendPage(response, UploadPage(visitor, Error("请选择要上传的文件。")), 400);
        return;
    }
    httplib::MultipartFormData file = request.get_file_value("file");
    // A file of exactly 1048576 bytes passes; one byte more gets this page. Bodies above the
    // server's own payload limit are refused before this handler runs.
    if (file.content.size() > kMaxUploadBytes) {
        SendPage(response, UploadPage(visitor, Error("文件过大：单个文件不能超过 1 MB。")), 413);
        return;
    }
    // Just the name and the size go into the page; the copy of the content is dropped when the
    // handler returns.
    SendPage(response, UploadDonePage(visitor, file.filename, file.content.size()));
}

void RankingHandler(Context& context, const Request& request, Response& response) {
    SendPage(response, RankingPage(VisitorOf(context, request)));
}

void PersonalInfoHandler(Context& context, const Request& request, Response& response) {
    SendPage(response, PersonalInfoPage(VisitorOf(context, request)));
}

void ChangePasswordHandler(Context& context, const Request& request, Response& response) {
    Visitor visitor = VisitorOf(context, request);
    if (request.method != "POST") {
        SendPage(response, ChangePasswordPage(visitor, {}));
        return;
    }
    // Must stay before the call below, which dereferences visitor. The 403 page shows the error
    // followed by the login prompt.
    if (!visitor) {
        SendPage(response, ChangePasswordPage(visitor, Error("请先登录再修改密码。")), 403);
        return;
    }
    std::string newPassword = request.get_param_value("new_password");
    // Compared before the accounts are asked, so a typing slip changes nothing and is reported
    // even when the old password is wrong too.
    if (newPassword != request.get_param_value("new_password2")) {
        SendPage(response, ChangePasswordPage(visitor, Error("两次输入的新密码不一致。")), 400);
        return;
    }
    switch (context.accounts.ChangePassword(*visitor, request.get_param_value("old_password"),
                                            newPassword)) {
    case AccountResult::kOk:
        SendPage(response, ChangePasswordPage(visitor, {Notice::Kind::kDone, "密码修改成功！"}));
        break;
    case AccountResult::kWrongPassword:
        SendPage(response, ChangePasswordPage(visitor, Error("原密码不正确。")), 400);
        break;
    case AccountResult::kBadPassword:
        SendPage(response,
                 ChangePasswordPage(visitor, Error("新密码长度须为 " +
                                                   std::to_string(kMinPasswordBytes) + " 到 " +
                                                   std::to_string(kMaxPasswordBytes) + " 个字符。")),
                 400);
        break;
    // Results that do not belong to a password change, such as kNameTaken, end up here instead of
    // leaving the response without a page.
    default:
        SendPage(response, ChangePasswordPage(visitor, Error("密码修改失败，请稍后再试。")), 500);
        break;
    }
}

void RegisterHandler(Context& context, const Request& request, Response& response) {
    Visitor visitor = VisitorOf(context, request);
    if (request.method != "POST") {
        SendPage(response, RegisterPage(visitor, {}, ""));
        return;
    }
    std::string name = request.get_param_value("username");
    std::string password = request.get_param_value("password");
    // Has to come before Register, which would otherwise create the account with a password the
    // visitor may have mistyped.
    if (password != request.get_param_value("password2")) {
        SendPage(response, RegisterPage(visitor, Error("两次输入的密码不一致。"), name), 400);
        return;
    }
    // Each result gets its own status: 400 for input to correct, 409 for a name in use, 503 when
    // there is no room, 500 for the rest. The refusals pass the name back so that it need not be
    // typed again.
    switch (context.accounts.Register(name, password)) {
    case AccountResult::kOk:
        SendPage(response, RegisterPage(visitor, {Notice::Kind::kDone, "注册成功！用户名：" + name}, name));
        break;
    case AccountResult::kBadName:
        SendPage(response,
                 RegisterPage(visitor, Error("用户名须为 1 到 " + std::to_string(kMaxNameChars) +
                                             " 个字，不能含控制字符，首尾不能有空格。"), name),
                 400);
        break;
    case AccountResult::kBadPassword:
        SendPage(response,
                 RegisterPage(visitor, Error("密码长度须为 " + std::to_string(kMinPasswordBytes) +
                                             " 到 " + std::to_string(kMaxPasswordBytes) +
                                             " 个字符。"), name),
                 400);
        break;
    case AccountResult::kNameTaken:
        SendPage(response, RegisterPage(visitor, Error("该用户名已被注册。"), name), 409);
        break;
    case AccountResult::kFull:
        SendPage(response, RegisterPage(visitor, Error("注册人数已满，暂不接受新用户。"), name), 503);
        break;
    default:
        SendPage(response, RegisterPage(visitor, Error("注册失败，请稍后再试。"), name), 500);
        break;
    }
}

void LogoutHandler(Context& context, const Request& request, Response& response) {
    auto token = CookieValue(request, kSessionCookie);
    // Asked before EndSession, since afterwards the token could no longer show whether somebody
    // was logged in.
    bool ended = token && context.accounts.UserOfSession(*token);
    if (token) {
        context.accounts.EndSession(*token);
        // Max-Age=0 tells the browser to delete the cookie. This happens for a stale token too,
        // although the page then says that nobody was logged in.
        response.set_header("Set-Cookie", std::string(kSessionCookie) +
                                              "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
    }
    SendPage(response, LogoutPage(ended));
}

using enum Site;
using enum Methods;

// site   methods      path                                 handler
constexpr Route kRoutes[] = {
    {kPublic, kGet,        "/company/client/res_main.aspx",     StartPageHandler},
    {kPublic, kGet,        "/company/client/res_right.aspx",    SidePanelHandler},
    {kPortal, kGet,        "/chuzhong/personal/main.aspx",      HomeHandler},
    {kPortal, kGetAndPost, "/chuzhong/personal/login.aspx",     LoginHandler},
    {kPortal, kGet,        "/chuzhong/personal/showlist.aspx",  ResourceListHandler},
    {kPortal, kGetAndPost, "/chuzhong/personal/resource.aspx",  ResourceHandler},
    {kPortal, kGetAndPost, "/chuzhong/personal/upload.aspx",    UploadHandler},
    {kPortal, kGet,        kDownloadPath,                       DownloadHandler},
    {kPortal, kGet,        "/chuzhong/personal/ph.aspx",        RankingHandler},
    {kPortal, kGet,        "/chuzhong/personal/basic.aspx",     PersonalInfoHandler},
    {kPortal, kGetAndPost, "/chuzhong/personal/mima.aspx",      ChangePasswordHandler},
    {kPortal, kGetAndPost, "/chuzhong/personal/reg.aspx",       RegisterHandler},
    {kPortal, kGet,        "/chuzhong/personal/loginout.aspx",  LogoutHandler},
};

}  // namespace

// The span refers to a static array, so it stays valid for the whole run, as do pointers to its
// routes.
std::span<const Route> PortalRoutes() { return kRoutes; }

}  // namespace portal
