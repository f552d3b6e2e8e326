// The slow pages: the upload read at its rate and answered with what arrived, the Basic
// sign-in, and the trickling host's silent answer, 404 and stop.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "portal_process.h"

namespace portal_test {
namespace {

constexpr std::size_t kRate = 2 * 1024 * 1024;  // bytes a second

// What a number in the page's element `id` says.
std::string Field(const std::string& body, const std::string& id) {
    std::string open = "<span id=\"" + id + "\">";
    auto start = body.find(open);
    if (start == std::string::npos)
        return {};
    start += open.size();
    return body.substr(start, body.find("</span>", start) - start);
}

// Larger than any other page's 2 MB, and read no faster than the rate.
TEST(SlowPagesTest, TheSlowUploadAnswersWithTheFileTheNoteAndTheTimeAtItsRate) {
    Portal portal;
    auto client = portal.PublicClient();
    const std::size_t size = 3 * 1024 * 1024;
    httplib::MultipartFormDataItems items = {
        {"file", std::string(size, 'v'), "第一课.mp4", "video/mp4"},
        {"note", "三&lt;班", "", ""},
    };
    auto response = client.Post("/test/slow_upload", items);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(Field(response->body, "bytes"), std::to_string(size));
    EXPECT_EQ(Field(response->body, "name"), "第一课.mp4");
    EXPECT_EQ(Field(response->body, "note"), "三&amp;lt;班");
    EXPECT_GE(std::stod(Field(response->body, "seconds")), double(size) / kRate - 0.05);
}

TEST(SlowPagesTest, TheSlowUploadIsThePublicSitesOnly) {
    Portal portal;
    auto client = portal.PortalClient();
    auto response = client.Post("/test/slow_upload", "x=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    response = portal.PortalClient().Get("/test/slow_upload.html");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
}

TEST(SlowPagesTest, TheBasicSignInTakesTheTestAccountOnly) {
    Portal portal;
    struct Case {
        const char* authorization;  // nullptr: none
        int status;
    };
    const Case cases[] = {
        {nullptr, 401},
        {"Basic dGVhY2hlcjpqaWFvc2hpMjAyNA==", 200},  // teacher:jiaoshi2024
        {"Basic dGVhY2hlcjp3cm9uZw==", 401},          // teacher:wrong
        {"Bearer dGVhY2hlcjpqaWFvc2hpMjAyNA==", 401},
        {"Basic", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authorization ? c.authorization : "none");
        httplib::Headers headers;
        if (c.authorization)
            headers.emplace("Authorization", c.authorization);
        auto response = portal.PortalClient().Get("/test/basic_auth", headers);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        if (c.status == 401) {
            EXPECT_EQ(response->get_header_value("WWW-Authenticate"),
                      "Basic realm=\"Tandrel test\", charset=\"UTF-8\"");
            EXPECT_NE(response->body.find("请先登录"), std::string::npos);
        } else {
            EXPECT_EQ(Field(response->body, "user"), "teacher");
        }
    }
}

// The silent answer is none at all (nothing signals its absence: a short fixed wait); an
// unknown path is 404; and a stop ends the portal at once with the silent connection open.
TEST(SlowPagesTest, TheTrickleHostsSilentAnswerIsNothingAndAStopStillEndsThePortal) {
    int port = FreePort();
    auto portal = std::make_unique<Portal>(std::vector<std::string>{"--trickle-port", std::to_string(port)});
    std::string other = RawExchange(port, "GET /test/other HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(other.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << other;
    EXPECT_EQ(portal->NextLogLine(), "GET " + std::to_string(port) + " /test/other");

    EXPECT_EQ(RawExchange(port, "GET /test/silent HTTP/1.1\r\nHost: x\r\n\r\n", 1500ms), "");
    EXPECT_EQ(portal->NextLogLine(), "GET " + std::to_string(port) + " /test/silent");

    portal->Process().Signal(SIGTERM);
    auto status = portal->Process().WaitExit(10s);
    ASSERT_TRUE(status) << "the portal did not stop";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(SlowPagesTest, ATakenTricklePortEndsThePortalWithCodeTwo) {
    Portal first;
    ChildProcess second({PortalBinary(), "--portal-port", std::to_string(FreePort()),
                         "--public-port", std::to_string(FreePort()), "--trickle-port",
                         std::to_string(first.PublicPort())});
    auto status = second.WaitExit();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_TRUE(second.WaitForErrLine("cannot listen on 127.0.0.1:" +
                                      std::to_string(first.PublicPort())))
        << second.Err();
}

}  // namespace
}  // namespace portal_test
