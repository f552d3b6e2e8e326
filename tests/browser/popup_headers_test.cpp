// A pop-up's request headers on the real engine: the request the hidden pane is asked to load
// holds the opener's Referer when the pane decides on it, and sent on with Navigate it brings
// the Referer to the server, also across a redirect.
#include <algorithm>

#include <gmock/gmock.h>

#include "tests/browser/pane_fixture.h"
#include "tests/support/percent_encoded.h"

namespace browser_test {
namespace {

using ::testing::HasSubstr;

// As the main window redirects its pop-ups: `w` hands them to the hidden `w2`, whose
// before-navigate handler cancels and sends the request on to `w`, body and headers.
class PopupHeadersTest : public PaneTest {
protected:
    PopupHeadersTest() {
        auto record = w->OnNewWindow2;
        w->OnNewWindow2 = [this, record](tk::TObject* sender, DispatchPtr& ppDisp, bool& cancel) {
            record(sender, ppDisp, cancel);
            ppDisp = w2->Application();
            ppDisp->SetVisible(false);
        };
        auto before = w2->OnBeforeNavigate2;
        w2->OnBeforeNavigate2 = [this, before](tk::TObject* sender, const DispatchPtr& pDisp,
                                               std::string& url, int& flags, std::string& frame,
                                               browser::RequestBody& postData,
                                               std::string& headers, bool& cancel) {
            before(sender, pDisp, url, flags, frame, postData, headers, cancel);
            raised.push_back(headers);
            cancel = true;
            w->Navigate(url, postData, headers);
        };
    }

    // The portal's line for the headers page's report of `via`, once it came: its query.
    std::string WaitForReport(const std::string& via) {
        const std::string prefix = portal.Line("GET", "/test/echo?via=" + via + "&");
        std::string report;
        RunUntil([&] {
            auto log = portal.Log();
            auto line = std::find_if(log.begin(), log.end(),
                                     [&](const std::string& l) { return l.starts_with(prefix); });
            if (line != log.end())
                report = line->substr(line->find('?') + 1);
            return !report.empty();
        });
        return report;
    }

    std::vector<std::string> raised;  // the Headers of w2's before-navigate events
};

TEST_F(PopupHeadersTest, ThePopUpsRequestCarriesTheOpenersRefererToTheServer) {
    struct Case {
        const char* kind;   // of /test/popups.html: how the page opens its pop-up
        const char* first;  // the request the pop-up's navigation makes first
    };
    const Case cases[] = {
        {"headers-open", "GET /test/headers.html?via=headers-open"},
        {"headers-link", "GET /test/headers.html?via=headers-link"},
        {"headers-redirect", "GET /test/moved?via=headers-redirect"},  // 302 to headers.html
        {"headers-form", "POST /test/headers.html?via=headers-form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string opener = portal.Url(std::string("/test/popups.html?kind=") + c.kind);
        Load(*w, opener);
        raised.clear();
        const int completed = Completed(*w);
        RunScript(ViewOf(*w), "document.getElementById('whole-page').click()");
        std::string report = WaitForReport(c.kind);
        ASSERT_FALSE(report.empty()) << "the pop-up's page did not report";
        ASSERT_TRUE(WaitForCompleted(*w, completed + 1));
        ASSERT_FALSE(raised.empty());
        EXPECT_THAT(raised.front(), HasSubstr("Referer: " + opener + "\r\n"));
        EXPECT_THAT(report, HasSubstr("&referer=" + PercentEncoded(opener) + "&"));
        std::string method = std::string(c.first).substr(0, std::string(c.first).find(' '));
        std::string target = std::string(c.first).substr(method.size() + 1);
        EXPECT_EQ(std::count(portal.Log().begin(), portal.Log().end(),
                             portal.Line(method, target)),
                  1);
    }
}

}  // namespace
}  // namespace browser_test
