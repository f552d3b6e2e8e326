// Failed loads on the real client: with the portal gone, a section shows the client's own
// error page in the main pane, and its 重试 link loads the address again once the portal is back.
#include <csignal>

#include <gtest/gtest.h>

#include "client_fixture.h"

namespace e2e {
namespace {

using ErrorPageTest = ClientTest;

TEST_F(ErrorPageTest, ARefusedSectionShowsTheErrorPageAndRetryLoadsItAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    portal_->Signal(SIGTERM);
    ASSERT_TRUE(portal_->Wait(5s).has_value()) << "the portal did not stop";

    ClickAt(524, 68);  // b5: the personal page, which nobody answers now
    const std::string address = "http://127.0.0.1:" + PortalPort() + "/chuzhong/personal/basic.aspx";
    std::string text;
    EXPECT_TRUE(WaitUntil([&] {
        text = MainPaneText();
        return text.find("重试") != std::string::npos;
    }, 10s)) << text;
    EXPECT_NE(text.find("页面没能打开"), std::string::npos) << text;
    EXPECT_NE(text.find(address), std::string::npos) << text;
    EXPECT_NE(text.find("服务器拒绝了连接"), std::string::npos) << text;
    EXPECT_EQ(text.find("Could not connect"), std::string::npos) << "the engine's page: " << text;

    ASSERT_NO_FATAL_FAILURE(StartPortal());
    // The page's one link takes the focus at the first Tab; Return follows it.
    ClickAt(400, 560);
    x_.Key("Tab");
    x_.Key("Return");
    ASSERT_TRUE(WaitForRequest("GET /chuzhong/personal/basic.aspx"));
    ASSERT_TRUE(WaitForLoad("/chuzhong/personal/basic.aspx"));
    text = MainPaneText();
    EXPECT_EQ(text.find("重试"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
