// What the real client's requests say of it: a pop-up's page, loaded in the main pane, arrives
// with the Referer of the page that opened it, and every page with an Accept-Language of
// language tags, zh-CN first, whatever the locale.
#include <gtest/gtest.h>


#include "client_fixture.h"
#include "tests/support/percent_encoded.h"

namespace e2e {
namespace {

class RequestHeadersTest : public ClientTest {
protected:
    // What /test/headers.html?via=VIA reported of its request: "referer=...&accept_language=...",
    // once it came; empty if it did not.
    std::string WaitForReport(const std::string& via) {
        const std::string prefix = "GET /test/echo?via=" + via + "&";
        std::string report;
        WaitUntil([&] {
            for (const std::string& request : Requests())
                if (request.starts_with(prefix))
                    report = request.substr(prefix.size());
            return !report.empty();
        }, 10s);
        return report;
    }
};

// Each way a page opens a new window; the main pane loads what the hidden pane was asked for.
TEST_F(RequestHeadersTest, APopUpsPageArrivesWithTheOpenersReferer) {
    struct Case {
        const char* kind;  // of /test/popups.html, put in place of a section's page
        const char* section;
        int x, y;          // the section's zone
        const char* first; // the main pane's first request for the pop-up
    };
    const Case cases[] = {
        {"headers-open", "/chuzhong/personal/basic.aspx", 524, 68,
         "GET /test/headers.html?via=headers-open"},
        {"headers-link", "/chuzhong/personal/ph.aspx", 412, 68,
         "GET /test/headers.html?via=headers-link"},
        {"headers-redirect", "/chuzhong/personal/mima.aspx", 641, 68,
         "GET /test/moved?via=headers-redirect"},  // answered with a redirect to headers.html
        {"headers-form", "/chuzhong/personal/reg.aspx", 756, 64,
         "POST /test/headers.html?via=headers-form"},
    };
    std::vector<std::string> portalOptions;
    for (const Case& c : cases)
        portalOptions.insert(portalOptions.end(), {"--redirect", std::string(c.section) +
                                                                   "=/test/popups.html?kind=" +
                                                                   c.kind});
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages(portalOptions));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string opener = std::string("/test/popups.html?kind=") + c.kind;
        ClickAndWaitForLoad(c.x, c.y, opener);
        ClickAt(400, 400);
        const std::string report = WaitForReport(c.kind);
        ASSERT_FALSE(report.empty()) << "the pop-up's page did not report";
        EXPECT_TRUE(report.starts_with(
            "referer=" + PercentEncoded("http://127.0.0.1:" + PortalPort() + opener) + "&"))
            << report;
        const auto requests = Requests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), c.first), 1);
        EXPECT_EQ(ClientWindows().size(), 1u) << "no new top-level window";
    }
}

// The locale's names become language tags after the client's own; one that names no language
// ("C") adds none.
TEST_F(RequestHeadersTest, EveryLocaleGetsAnAcceptLanguageOfTagsWithZhCnFirst) {
    struct Case {
        std::vector<std::string> environment;
        const char* acceptLanguage;
    };
    const Case cases[] = {
        {{"LANG=C.UTF-8", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}, "zh-CN"},
        {{"LANG=ja_JP.UTF-8", "LANGUAGE=ja_JP:en", "LC_ALL", "LC_MESSAGES"},
         "zh-CN,ja-JP;q=0.90,ja;q=0.80,en;q=0.70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.front());
        StartPortal({"--redirect", "/company/client/res_main.aspx=/test/headers.html?via=start"});
        ASSERT_FALSE(HasFatalFailure());
        StartClient({}, c.environment);
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
        EXPECT_EQ(WaitForReport("start"),
                  "referer=&accept_language=" + PercentEncoded(c.acceptLanguage));
        client_.reset();
        portal_.reset();
    }
}

}  // namespace
}  // namespace e2e
