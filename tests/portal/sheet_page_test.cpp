// The page behind the engine's sheets: HTTP Basic sign-in with the credentials of its query,
// and the pages that ask confirm(), prompt() and alert() on a click.
#include <gtest/gtest.h>

#include "portal_process.h"

namespace portal_test {
namespace {

// Each test starts a portal of its own and talks to it through httplib, so scripts in the pages
// are compared as text and never run. The sign-in test takes one client from refusal to the
// redirect, and the question test fetches a page per kind and looks for the script that asks and
// then reports the answer.
constexpr char kSignIn[] = "/test/sheet?kind=auth&user=teacher&password=chalk-42";

TEST(SheetPageTest, SignInAnswers401UntilTheRequestCarriesTheQuerysCredentials) {
    Portal portal;
    auto client = portal.PortalClient();
    // The 303 itself is checked below. A client that followed it would return the echo page's
    // answer, and both the status and Location would be lost.
    client.set_follow_location(false);
    struct Case {
        const char* what;
        const char* user;  // nullptr: no Authorization at all
        const char* password;
        int status;
    };
    // The order matters: set_basic_auth stays in force on the client, so the row without
    // credentials must come first. Each wrong row is one character short of the right value, so a
    // comparison by prefix would be noticed.
    const Case cases[] = {
        {"none", nullptr, nullptr, 401},
        {"wrong password", "teacher", "chalk-4", 401},
        {"wrong user", "teache", "chalk-42", 401},
        {"both right", "teacher", "chalk-42", 303},
    };
    for (const Case& c : cases) {
        if (c.user)
            client.set_basic_auth(c.user, c.password);
        auto response = client.Get(kSignIn);
        ASSERT_TRUE(response) << c.what;
        EXPECT_EQ(response->status, c.status) << c.what;
        if (c.status == 401) {
            EXPECT_EQ(response->get_header_value("WWW-Authenticate"),
                      "Basic realm=\"tandrel-sheet-test\"")
                << c.what;
            EXPECT_NE(response->body.find("id=\"unauthorized\""), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(response->get_header_value("Location"), "/test/echo?via=signed-in-teacher");
        }
    }
    // A query without a user signs nobody in, whatever is sent.
    client.set_basic_auth("", "");
    auto response = client.Get("/test/sheet?kind=auth");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 401);
}

TEST(SheetPageTest, EachQuestionIsAskedOnAClickAndReportedToEcho) {
    Portal portal;
    auto client = portal.PortalClient();
    struct Case {
        const char* kind;
        const char* question;
    };
    const Case cases[] = {
        {"confirm", "confirm(\"确定要提交吗？\")"},
        {"prompt", "prompt(\"请输入班级：\",\"\")"},
        {"alert", "alert(\"已提交。\")"},
    };
    for (const Case& c : cases) {
        auto response = client.Get(std::string("/test/sheet?kind=") + c.kind);
        ASSERT_TRUE(response) << c.kind;
        EXPECT_EQ(response->status, 200) << c.kind;
        // The parts are looked for one by one, so their order in the page is not checked. The
        // std::string wrappers are needed because a braced list in a range-for must have elements
        // of one type.
        for (std::string part : {std::string("id=\"whole-page\""), std::string(c.question),
                                 "encodeURIComponent(\"" + std::string(c.kind) + "-\"+answer)",
                                 std::string("location.href=\"echo?via=\"")})
            EXPECT_NE(response->body.find(part), std::string::npos) << c.kind << " lacks " << part;
    }
    for (const char* unknown : {"/test/sheet", "/test/sheet?kind=print"}) {
        auto response = client.Get(unknown);
        ASSERT_TRUE(response) << unknown;
        EXPECT_EQ(response->status, 404) << unknown;
    }
}

}  // namespace
}  // namespace portal_test
