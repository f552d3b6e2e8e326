// Every address of the client's address table answers on its own host with a Chinese page of
// its own that asks for nothing more; anything else is 404.
#include <gtest/gtest.h>

#include "page_checks.h"
#include "portal_process.h"

namespace portal_test {
namespace {

// The portal process serves two sites on two ports. The tables name the site by this value, and
// the tests ask the running Portal for its port, so the tables themselves can stay constant.
enum class Host { kPortal, kPublic };

// One row of the table below. The name becomes part of a test's name, so it has to be unique and
// made of letters, digits or underscores. The target serves twice: as the request, and as the end
// of the log line expected for it.
struct Address {
    const char* name;
    Host host;
    const char* target;
    // It is searched for in the raw bytes of the body. Several phrases include their heading tags,
    // so that the same words in a link or in running text do not count as a match.
    const char* phrase;  // a text only this page shows
};

using enum Host;

// name                     host     path and query                            phrase
const Address kAddresses[] = {
    {"StartPageAddress",       kPublic, "/company/client/res_main.aspx?c=208",    "当前频道：初中（c=208）"},
    {"SidePanelAddress",       kPublic, "/company/client/res_right.aspx",         "教学装备展示"},
    {"LogoutStartPageAddress", kPublic, "/company/client/res_main.aspx",          "当前频道：全部"},
    {"PortalHomeAddress",      kPortal, "/chuzhong/personal/main.aspx",           "个人空间首页"},
    {"LoginAddress",           kPortal, "/chuzhong/personal/login.aspx",          "用户登录"},
    {"CloudResourcesAddress",  kPortal, "/chuzhong/personal/showlist.aspx?c=208", "初中资源（c=208）"},
    {"UploadShareAddress",     kPortal, "/chuzhong/personal/upload.aspx",         "不超过 1 MB"},
    {"TodayRankingAddress",    kPortal, "/chuzhong/personal/ph.aspx",             "排行每小时更新"},
    {"PersonalInfoAddress",    kPortal, "/chuzhong/personal/basic.aspx",          "<h2>个人信息</h2>"},
    {"ChangePasswordAddress",  kPortal, "/chuzhong/personal/mima.aspx",           "<h2>修改密码</h2>"},
    {"RegisterAddress",        kPortal, "/chuzhong/personal/reg.aspx",            "<h2>用户注册</h2>"},
    {"LogoutAddress",          kPortal, "/chuzhong/personal/loginout.aspx",       "<h2>退出登录</h2>"},
};

// GoogleTest builds a new fixture for each test, so each address gets a portal process of its own,
// and the first log line read belongs to the request the test has just made.
class AddressTest : public testing::TestWithParam<Address> {
protected:
    int PortOf(Host host) const {
        return host == Host::kPortal ? portal_.PortalPort() : portal_.PublicPort();
    }
    // Swaps the site before looking up the port: for an address of the portal site this gives the
    // public port, and the other way round.
    int OtherPortOf(Host host) const {
        return PortOf(host == Host::kPortal ? Host::kPublic : Host::kPortal);
    }

    Portal portal_;
};

TEST_P(AddressTest, AnswersWithItsOwnSelfContainedChinesePage) {
    const Address& address = GetParam();
    httplib::Client client("127.0.0.1", PortOf(address.host));
    auto response = client.Get(address.target);
    // The result is empty when no response came, for example on a refused connection. The ASSERT
    // stops the test before the lines below read through it.
    ASSERT_TRUE(response) << httplib::to_string(response.error());
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The encoding is checked in three places that have to agree: the header, the bytes themselves
    // and the meta element within the page.
    EXPECT_TRUE(IsUtf8(response->body));
    EXPECT_NE(response->body.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(response->body.find(address.phrase), std::string::npos) << response->body;
    // The client's first showing must cost exactly one request per pane.
    EXPECT_EQ(OutsideReferences(response->body), std::vector<std::string>());
    // A log line is the method, the port and the target with its query, such as "GET 9001
    // /company/client/res_main.aspx?c=208" for a public port of 9001.
    EXPECT_EQ(portal_.NextLogLine(),
              "GET " + std::to_string(PortOf(address.host)) + " " + address.target);
}

// Both sites run in one process, so this shows that a page is tied to its port: the same path on
// the other port has to get the not-found page.
TEST_P(AddressTest, IsNotServedByTheOtherHost) {
    const Address& address = GetParam();
    httplib::Client client("127.0.0.1", OtherPortOf(address.host));
    auto response = client.Get(address.target);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_NE(response->body.find("您访问的页面不存在"), std::string::npos);
}

// Twelve rows and two test bodies give twenty-four tests, each ending in its row's name, such as
// LoginAddress, so a failure names the address at once.
INSTANTIATE_TEST_SUITE_P(AddressTable, AddressTest, testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnknownPath {
    Host host;
    const char* target;
};

// Besides the plain strangers there are near misses: a known path with an extra segment, in other
// letter case or with its last letter cut off, and a test page asked for an element it does not
// offer. A path therefore has to match as a whole, case included.
const UnknownPath kUnknownPaths[] = {
    {Host::kPortal, "/"},
    {Host::kPublic, "/"},
    {Host::kPortal, "/favicon.ico"},
    {Host::kPublic, "/favicon.ico"},
    {Host::kPortal, "/chuzhong/personal/"},
    {Host::kPortal, "/chuzhong/personal/nosuchpage.aspx"},
    {Host::kPortal, "/chuzhong/personal/main.aspx/extra"},
    {Host::kPortal, "/CHUZHONG/personal/main.aspx"},
    {Host::kPublic, "/company/client/res_main.asp"},
    {Host::kPublic, "/test/nosuchpage.html"},
    {Host::kPublic, "/test/fullscreen.html?element=span"},
};

TEST(UnknownPathTest, AnswersNotFoundWithAChinesePageAndIsLogged) {
    Portal portal;
    // One portal answers all of these, so each pass has to take its own line from the log; a line
    // left unread would be compared with the next path.
    for (const UnknownPath& path : kUnknownPaths) {
        int port = path.host == Host::kPortal ? portal.PortalPort() : portal.PublicPort();
        httplib::Client client("127.0.0.1", port);
        auto response = client.Get(path.target);
        ASSERT_TRUE(response) << path.target;
        EXPECT_EQ(response->status, 404) << path.target;
        EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(response->body.find("您访问的页面不存在"), std::string::npos) << path.target;
        EXPECT_EQ(portal.NextLogLine(), "GET " + std::to_string(port) + " " + path.target);
    }
}

TEST(MethodTest, KnownPathWithAMethodItDoesNotTakeIsRefused) {
    Portal portal;
    auto client = portal.PortalClient();
    // The path exists, so the answer is 405 and not 404, and the Allow header tells the client
    // which methods would work.
    auto response = client.Post("/chuzhong/personal/ph.aspx", "x=1",
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 405);
    EXPECT_EQ(response->get_header_value("Allow"), "GET, HEAD");
    EXPECT_NE(response->body.find("不支持这种请求方式"), std::string::npos);

    response = client.Delete("/chuzhong/personal/main.aspx");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 405);
}

TEST(MethodTest, HeadAnswersWithoutABody) {
    Portal portal;
    // HEAD must be answered like GET except for the body, and is logged under its own method with
    // the query kept.
    auto response = portal.PublicClient().Head("/company/client/res_main.aspx?c=208");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_TRUE(response->body.empty());
    EXPECT_EQ(portal.NextLogLine(), "HEAD " + std::to_string(portal.PublicPort()) +
                                        " /company/client/res_main.aspx?c=208");
}

// "localhost" may resolve to ::1, so the public site answers there too.
TEST(Ipv6Test, PublicSiteAnswersOnIpv6Loopback) {
    Portal portal;
    // The portal reports a missing IPv6 loopback on its error output. Such a machine cannot run
    // this test, so it is skipped and not counted as a failure.
    if (portal.Process().Err().find("no IPv6 loopback") != std::string::npos) {
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    // The address is given as a number, so the outcome does not depend on how this machine
    // resolves "localhost".
    httplib::Client client("::1", portal.PublicPort());
    auto response = client.Get("/company/client/res_right.aspx");
    ASSERT_TRUE(response) << httplib::to_string(response.error());
    EXPECT_EQ(response->status, 200);
    EXPECT_NE(response->body.find("教学装备展示"), std::string::npos);
    EXPECT_EQ(portal.NextLogLine(), "GET " + std::to_string(portal.PublicPort()) +
                                        " /company/client/res_right.aspx");

    // The portal pages stay on 127.0.0.1.
    httplib::Client portalOnIpv6("::1", portal.PortalPort());
    // An empty result is expected, meaning no HTTP answer at all; a 404 page would count as an
    // answer and fail here.
    EXPECT_FALSE(portalOnIpv6.Get("/chuzhong/personal/main.aspx"));
}

}  // namespace
}  // namespace portal_test
