// Register, log in, change the password and log out, with the session cookie; names escaped.
#include <gtest/gtest.h>

#include "page_checks.h"
#include "portal_process.h"

namespace portal_test {
namespace {

// Drives the portal's account pages over HTTP and judges them by status, page text and the session
// cookie. The fixture starts a portal and hands out helpers that put a page name after the
// personal folder's path and a token into the Cookie header. A token comes from Login and is
// passed on by hand, so one test can hold several sessions side by side. Accounts live in the
// portal, so a test registers a name before it logs in with it. The tests cover registration,
// login, password changes and logout, and then how a name is written into HTML.
const std::string kSession = "TandrelSession";

class AccountsTest : public testing::Test {
protected:
    // Builds the one Cookie header, such as "TandrelSession=ab12" for the token "ab12". An empty
    // token gives no header at all, which is how a test plays a visitor who is not logged in.
    static httplib::Headers WithSession(const std::string& token) {
        if (token.empty()) {
            return {};
        }
        return {{"Cookie", kSession + "=" + token}};
    }

    // Sends the fields as a URL-encoded form. The page is appended as it is, and leaving out the
    // token makes the request anonymous.
    httplib::Result Post(const std::string& page, const httplib::Params& form,
                         const std::string& token = {}) {
        return client_.Post("/chuzhong/personal/" + page, WithSession(token), form);
    }

    // The page may carry a query, since it is simply joined to the path: "showlist.aspx?c=208"
    // works as it stands.
    httplib::Result Get(const std::string& page, const std::string& token = {}) {
        return client_.Get("/chuzhong/personal/" + page, WithSession(token));
    }

    // Fills both password fields with the same text, so a mismatch can't be the cause of a
    // refusal; tests of that case call Post themselves. Without a reply the result is -1, which
    // equals no HTTP status, so a comparison with 200 fails.
    int Register(const std::string& name, const std::string& password) {
        auto response = Post("reg.aspx", {{"username", name}, {"password", password},
                                          {"password2", password}});
        return response ? response->status : -1;
    }

    // The session token the login sets; empty when it refused.
    std::string Login(const std::string& name, const std::string& password) {
        auto response = Post("login.aspx", {{"username", name}, {"password", password}});
        // A login that worked answers 303, while a refused one shows its form again with 200. The
        // client must therefore report the redirect and not follow it.
        if (!response || response->status != 303) {
            return {};
        }
        // A 303 without the cookie also ends as an empty token, so callers have one value to test
        // for failure.
        return SetCookieValue(*response, kSession).value_or("");
    }

    // A failed request gives an empty body. A check that some text is absent therefore proves
    // something only beside one that finds text in the same body.
    std::string Body(const std::string& page, const std::string& token) {
        auto response = Get(page, token);
        return response ? response->body : "";
    }

    // Must stay above client_: members are initialized in the order of declaration, and client_ is
    // made from this portal. They are destroyed in reverse, so the client goes first.
    Portal portal_;
    httplib::Client client_ = portal_.PortalClient();
};

TEST_F(AccountsTest, RegisterLogInSeeTheNameLogOut) {
    auto registered = Post("reg.aspx", {{"username", "张老师"}, {"password", "secret1"},
                                        {"password2", "secret1"}});
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 200);
    EXPECT_NE(registered->body.find("注册成功"), std::string::npos);
    EXPECT_FALSE(SetCookieHeader(*registered, kSession)) << "registering does not log in";

    auto login = Post("login.aspx", {{"username", "张老师"}, {"password", "secret1"}});
    ASSERT_TRUE(login);
    // 303 tells a browser to fetch the new address with GET, so reloading the personal page
    // doesn't send the password form again.
    EXPECT_EQ(login->status, 303);
    EXPECT_EQ(login->get_header_value("Location"), "/chuzhong/personal/main.aspx");
    auto cookie = SetCookieHeader(*login, kSession);
    ASSERT_TRUE(cookie);
    EXPECT_NE(cookie->find("; HttpOnly"), std::string::npos) << *cookie;
    EXPECT_NE(cookie->find("; Path=/"), std::string::npos) << *cookie;
    std::string token = *SetCookieValue(*login, kSession);
    // The token is 64 lowercase hexadecimal digits, which is room for 32 bytes. Both checks are
    // needed, as the length alone would accept other characters.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;

    EXPECT_NE(Body("basic.aspx", token).find("您好，张老师！"), std::string::npos);
    EXPECT_NE(Body("main.aspx", token).find("张老师，欢迎回到您的个人空间"), std::string::npos);
    EXPECT_NE(Body("basic.aspx", "").find("您还没有登录"), std::string::npos);

    auto logout = Get("loginout.aspx", token);
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->status, 200);
    EXPECT_NE(logout->body.find("您已安全退出"), std::string::npos);
    auto cleared = SetCookieHeader(*logout, kSession);
    ASSERT_TRUE(cleared);
    // The name must match the login's cookie and the value must be empty: "TandrelSession=;".
    // Together with Max-Age=0 this makes a browser drop the cookie it holds.
    EXPECT_TRUE(cleared->starts_with(kSession + "=;")) << *cleared;
    EXPECT_NE(cleared->find("Max-Age=0"), std::string::npos) << *cleared;

    // The session ended at the portal too, not only in the browser.
    std::string afterLogout = Body("basic.aspx", token);
    // The old token is sent once more after the logout, as a client that ignored the cleared
    // cookie would do.
    EXPECT_NE(afterLogout.find("您还没有登录"), std::string::npos);
    EXPECT_EQ(afterLogout.find("张老师"), std::string::npos);
}

TEST_F(AccountsTest, WrongCredentialsGetAClearMessageAndNoSession) {
    // The name has to exist first, or the wrong-password rows would merely test an unknown user
    // again.
    ASSERT_EQ(Register("李老师", "right-password"), 200);
    struct Attempt {
        const char* name;
        const char* password;
    };
    // A wrong password, an unknown user and the usual built-in accounts of other systems.
    const Attempt attempts[] = {{"李老师", "wrong-password"}, {"李老师", ""},
                                {"无此人", "right-password"}, {"admin", "admin"},
                                {"admin", "123456"},          {"test", "test"},
                                {"", ""}};
    for (const Attempt& attempt : attempts) {
        auto response =
            Post("login.aspx", {{"username", attempt.name}, {"password", attempt.password}});
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200) << attempt.name;
        // One message serves a wrong password and an unknown name alike, so the answer doesn't
        // reveal which names are registered.
        EXPECT_NE(response->body.find("用户名或密码错误"), std::string::npos) << attempt.name;
        EXPECT_FALSE(SetCookieHeader(*response, kSession)) << attempt.name;
    }
}

TEST_F(AccountsTest, EachLoginHasASessionOfItsOwn) {
    ASSERT_EQ(Register("王老师", "password1"), 200);
    std::string first = Login("王老师", "password1");
    // Logs in again while the first session is still open; the second login must neither reuse its
    // token nor end it.
    std::string second = Login("王老师", "password1");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);

    // Ends the first session alone. The two checks after it show that the logout is tied to the
    // token and not to the user.
    ASSERT_TRUE(Get("loginout.aspx", first));
    EXPECT_NE(Body("basic.aspx", first).find("您还没有登录"), std::string::npos);
    EXPECT_NE(Body("basic.aspx", second).find("您好，王老师！"), std::string::npos);
}

TEST_F(AccountsTest, ChangePasswordNeedsTheOldOneAndReplacesIt) {
    ASSERT_EQ(Register("赵老师", "old-secret"), 200);
    std::string token = Login("赵老师", "old-secret");
    ASSERT_FALSE(token.empty());

    struct Change {
        const char* oldPassword;
        const char* newPassword;
        const char* confirmation;
        int status;
        const char* message;
    };
    // Each row breaks one rule and keeps the others: a wrong old password, a confirmation that
    // differs, and a new password of five characters that is confirmed correctly. The message
    // therefore shows which rule refused it.
    const Change refused[] = {
        {"not-the-old", "new-secret", "new-secret", 400, "原密码不正确"},
        {"old-secret", "new-secret", "other-secret", 400, "两次输入的新密码不一致"},
        {"old-secret", "short", "short", 400, "新密码长度须为"},
    };
    for (const Change& change : refused) {
        auto response = Post("mima.aspx", {{"old_password", change.oldPassword},
                                           {"new_password", change.newPassword},
                                           {"new_password2", change.confirmation}},
                             token);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, change.status) << change.message;
        EXPECT_NE(response->body.find(change.message), std::string::npos) << change.message;
    }
    // A new login tests the stored password itself. Its token is dropped, and the change below
    // goes on with the first one.
    EXPECT_FALSE(Login("赵老师", "old-secret").empty()) << "refused changes change nothing";

    auto changed = Post("mima.aspx", {{"old_password", "old-secret"},
                                      {"new_password", "new-secret"},
                                      {"new_password2", "new-secret"}},
                        token);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->body.find("密码修改成功"), std::string::npos);
    // Both directions matter: the old password must stop working and the new one must start, or
    // the change only added a second password.
    EXPECT_TRUE(Login("赵老师", "old-secret").empty());
    EXPECT_FALSE(Login("赵老师", "new-secret").empty());
}

TEST_F(AccountsTest, ChangePasswordWithoutLoginAsksToLogIn) {
    EXPECT_NE(Body("mima.aspx", "").find("您还没有登录"), std::string::npos);
    // The new password has six characters and is confirmed, so its form can't be the reason for
    // the refusal. The request carries a cookie, but no login came before it in this test.
    auto response = Post("mima.aspx", {{"old_password", "a"}, {"new_password", "bbbbbb"},
                                       {"new_password2", "bbbbbb"}},
                         "0000000000000000000000000000000000000000000000000000000000000000");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 403);
    EXPECT_NE(response->body.find("请先登录"), std::string::npos);
}

// One registration to refuse, with a piece of the message its page must contain. The text fields
// are std::string so that rows can build names and passwords of an exact length.
struct BadRegistration {
    std::string name;
    std::string password;
    std::string confirmation;
    const char* message;
};

// The rows lie just outside the limits: 33 characters against 32 for a name, 5 against 6 and 129
// against 128 for a password. Control characters, a leading space and bytes that aren't UTF-8 get
// the same message as a bad length. In the last row both passwords are acceptable alone, so only
// the mismatch counts.
const BadRegistration kBadRegistrations[] = {
    {"", "password1", "password1", "用户名须为"},
    {std::string(33, 'a'), "password1", "password1", "用户名须为"},
    {std::string(11, 'x') + "一二三四五六七八九十一二三四五六七八九十一二", "password1", "password1",
     "用户名须为"},  // 33 characters, though fewer than 33 * 3 bytes would allow
    {"tab\tname", "password1", "password1", "用户名须为"},
    {"bell\x07", "password1", "password1", "用户名须为"},
    {" padded", "password1", "password1", "用户名须为"},
    {"bad\xff\xfeutf8", "password1", "password1", "用户名须为"},
    {"周老师", "12345", "12345", "密码长度须为"},
    {"周老师", std::string(129, 'p'), std::string(129, 'p'), "密码长度须为"},
    {"周老师", "password1", "password2", "两次输入的密码不一致"},
};

TEST_F(AccountsTest, BadRegistrationsAreRefusedWithAReason) {
    // The rows share one portal. 周老师 can appear three times because a refused registration must
    // not take the name; otherwise a later row would get 409.
    for (const BadRegistration& bad : kBadRegistrations) {
        auto response = Post("reg.aspx", {{"username", bad.name}, {"password", bad.password},
                                          {"password2", bad.confirmation}});
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 400) << bad.name;
        EXPECT_NE(response->body.find(bad.message), std::string::npos) << bad.name;
        // Logging in with the refused data shows that nothing was stored before the refusal.
        EXPECT_TRUE(Login(bad.name, bad.password).empty()) << bad.name;
    }
    // The limits themselves are allowed.
    EXPECT_EQ(Register(std::string(32, 'a'), std::string(6, 'p')), 200);
    // 32 Chinese characters take 96 bytes in UTF-8, so this passes only if the name's limit counts
    // characters.
    EXPECT_EQ(Register("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二",
                       std::string(128, 'p')),
              200);
    EXPECT_FALSE(Login(std::string(32, 'a'), std::string(6, 'p')).empty());
}

TEST_F(AccountsTest, TakenNameIsRefusedAndKeepsItsPassword) {
    ASSERT_EQ(Register("孙老师", "first-password"), 200);
    auto again = Post("reg.aspx", {{"username", "孙老师"}, {"password", "second-password"},
                                   {"password2", "second-password"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_NE(again->body.find("该用户名已被注册"), std::string::npos);
    // The 409 alone doesn't show that the account was left alone; the two logins prove that the
    // first password still holds.
    EXPECT_TRUE(Login("孙老师", "second-password").empty());
    EXPECT_FALSE(Login("孙老师", "first-password").empty());
}

TEST_F(AccountsTest, UserNameIsEscapedWhereverItIsShown) {
    // Contains the five characters that HTML escaping has to handle: <, >, the double quote, & and
    // the single quote.
    const std::string name = "<script>alert(\"x\")</script>&'";
    const std::string escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;";
    ASSERT_EQ(Register(name, "password1"), 200);
    std::string token = Login(name, "password1");
    ASSERT_FALSE(token.empty());
    for (const char* page : {"basic.aspx", "main.aspx", "login.aspx", "mima.aspx", "ph.aspx",
                             "showlist.aspx?c=208", "upload.aspx", "reg.aspx"}) {
        std::string body = Body(page, token);
        // Finding the escaped name shows that the page does print it, which gives the absence of
        // the raw tag on the next line its meaning.
        EXPECT_NE(body.find(escaped), std::string::npos) << page;
        EXPECT_EQ(body.find("<script>alert"), std::string::npos) << page;
    }

    // Forms shown again after a refusal hold the name in an attribute.
    const std::string attack = "\"><b>x";
    // No such user exists, so the login is refused and the form returns with the name filled in.
    // Its leading quote and > would close the value attribute and the input element if written
    // raw.
    auto login = Post("login.aspx", {{"username", attack}, {"password", "nothing"}});
    ASSERT_TRUE(login);
    EXPECT_NE(login->body.find("value=\"&quot;&gt;&lt;b&gt;x\""), std::string::npos);
    EXPECT_EQ(login->body.find("<b>x"), std::string::npos);
    // The passwords differ on purpose: a successful registration would not show the form again
    // with the name in it.
    auto reg = Post("reg.aspx", {{"username", attack}, {"password", "password1"},
                                 {"password2", "password2"}});
    ASSERT_TRUE(reg);
    EXPECT_NE(reg->body.find("value=\"&quot;&gt;&lt;b&gt;x\""), std::string::npos);
    EXPECT_EQ(reg->body.find("<b>x"), std::string::npos);
}

}  // namespace
}  // namespace portal_test
