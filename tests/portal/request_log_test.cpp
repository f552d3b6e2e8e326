// The request log: exactly one line "METHOD PORT PATH[?QUERY]" per request, the target as sent.
#include <gtest/gtest.h>

#include "portal_process.h"

namespace portal_test {
namespace {

struct LoggedRequest {
    const char* method;
    std::string target;    // as it goes on the request line
    std::string expected;  // what the log shows after "METHOD PORT "
};

const LoggedRequest kRequests[] = {
    {"GET", "/company/client/res_main.aspx?c=208", "/company/client/res_main.aspx?c=208"},
    // The query is not decoded, reordered or dropped.
    {"GET", "/test/echo?c=208&x=%E4%B8%AD&y=a+b&z", "/test/echo?c=208&x=%E4%B8%AD&y=a+b&z"},
    {"GET", "/test/echo?", "/test/echo?"},
    // Nor is the path: the portal answers the decoded one, the log keeps what came.
    {"GET", "/chuzhong/personal/%62asic.aspx", "/chuzhong/personal/%62asic.aspx"},
    {"POST", "/test/echo?via=log", "/test/echo?via=log"},
    {"GET", "/no/such/page?q=1", "/no/such/page?q=1"},
    // Bytes that could break the line are written as %XX.
    {"GET", "/test/echo?q=\xe4\xb8\xad", "/test/echo?q=%E4%B8%AD"},
};

TEST(RequestLogTest, EachRequestIsOneLineWithItsTargetAsSent) {
    Portal portal;
    for (const LoggedRequest& request : kRequests) {
        std::string text = std::string(request.method) + " " + request.target +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (std::string_view(request.method) == "POST") {
            text += "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
        } else {
            text += "\r\n";
        }
        std::string reply = RawExchange(portal.PublicPort(), text);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 ")) << request.target;
        EXPECT_EQ(portal.NextLogLine(), std::string(request.method) + " " +
                                            std::to_string(portal.PublicPort()) + " " +
                                            request.expected);
    }
}

TEST(RequestLogTest, LinesFollowTheRequestsInOrderAcrossBothPortsAndNothingElse) {
    Portal portal;
    auto portalClient = portal.PortalClient();
    auto publicClient = portal.PublicClient();
    std::string portalPort = std::to_string(portal.PortalPort());
    std::string publicPort = std::to_string(portal.PublicPort());

    // Kept-alive connections: several requests on one connection are still several lines.
    ASSERT_TRUE(publicClient.Get("/company/client/res_main.aspx?c=208"));
    ASSERT_TRUE(publicClient.Get("/company/client/res_right.aspx"));
    ASSERT_TRUE(portalClient.Get("/chuzhong/personal/main.aspx"));
    ASSERT_TRUE(portalClient.Post("/chuzhong/personal/login.aspx", "username=a&password=b",
                                  "application/x-www-form-urlencoded"));
    ASSERT_TRUE(publicClient.Get("/company/client/res_main.aspx"));
    ASSERT_TRUE(portalClient.Get("/test/echo?last"));

    // The first line on standard output is the first request: no banner goes there.
    EXPECT_EQ(portal.NextLogLine(), "GET " + publicPort + " /company/client/res_main.aspx?c=208");
    EXPECT_EQ(portal.NextLogLine(), "GET " + publicPort + " /company/client/res_right.aspx");
    EXPECT_EQ(portal.NextLogLine(), "GET " + portalPort + " /chuzhong/personal/main.aspx");
    EXPECT_EQ(portal.NextLogLine(), "POST " + portalPort + " /chuzhong/personal/login.aspx");
    EXPECT_EQ(portal.NextLogLine(), "GET " + publicPort + " /company/client/res_main.aspx");
    EXPECT_EQ(portal.NextLogLine(), "GET " + portalPort + " /test/echo?last");
}

// The line is written when the request arrives, not when its answer is done.
TEST(RequestLogTest, StalledRequestIsLoggedBeforeItsAnswerEnds) {
    Portal portal;
    std::string reply = RawExchange(portal.PortalPort(),
                                    "GET /test/never?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", 300ms);
    EXPECT_EQ(reply.find("</html>"), std::string::npos) << "the page should still be stalled";
    EXPECT_EQ(portal.NextLogLine(),
              "GET " + std::to_string(portal.PortalPort()) + " /test/never?x=1");
}

}  // namespace
}  // namespace portal_test
