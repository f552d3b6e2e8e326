// A frame's navigation once its page is in, on the real engine: the engine reports no load for
// it, so the pane raises a DownloadBegin and DownloadComplete pair of its own around the frame's
// document, whatever its end, and just the DownloadComplete for one that stays in the frame's
// document (an anchor); one the handler cancels ends at once. A frame's navigation during a load
// of the page ends with that load, once.
#include <gmock/gmock.h>

#include "tests/browser/pane_fixture.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class FrameNavigationTest : public PaneTest {
protected:
    void OpenFramePage() {
        Load(*w, portal.Url("/test/frame_links.html"));
        ASSERT_TRUE(RunUntil([&] { return FrameTitle() == "框架里的第 0 页"; }));
        events.Clear();
    }

    std::string FrameTitle() {
        return RunScript(ViewOf(*w), "document.getElementById('inner').contentDocument.title");
    }

    // Aims the page's link at `target` and clicks it.
    void ClickFrameLink(const std::string& target) {
        RunScript(ViewOf(*w), "var link=document.getElementById('to-frame');link.href='" +
                                  target + "';link.click();''");
    }
};

TEST_F(FrameNavigationTest, AFrameLoadedAfterThePageRaisesAPairOfItsOwn) {
    struct Case {
        const char* what;
        std::string script;       // none: the page's link, aimed at `target`
        std::string target;       // what the frame is sent to
        const char* frameTitle;   // what the frame shows then
        bool loads;               // a pair around the frame's document, or just its end
    };
    const std::string link = "document.getElementById('to-frame').click();''";
    const std::string inner = "frames[0].document.getElementById('next').click();''";
    const Case cases[] = {
        {"a link aimed at the frame", link, "/test/framed.html?n=1", "框架里的第 1 页", true},
        {"a link inside the frame", inner, "/test/framed.html?n=2", "框架里的第 2 页", true},
        {"an anchor link inside the frame", inner, "/test/framed.html?n=2#end", "框架里的第 2 页",
         false},
        {"the frame's script moving to an anchor", "frames[0].location.hash='again';''",
         "/test/framed.html?n=2#again", "框架里的第 2 页", false},
        {"a link aimed at the frame, to an anchor of another page", "",
         "/test/framed.html?n=0#next", "框架里的第 0 页", true},
        {"an answer that is no page", "", "/test/framed.html?n=9", "出错了 - Tandrel资源平台", true},
    };
    ASSERT_NO_FATAL_FAILURE(OpenFramePage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.Clear();
        if (c.script.empty())
            ClickFrameLink(c.target);
        else
            RunScript(ViewOf(*w), c.script);
        ASSERT_TRUE(WaitForCompleted(*w, 1));
        ASSERT_TRUE(RunUntil([&] { return FrameTitle() == c.frameTitle; })) << FrameTitle();
        std::vector<std::string> expected = {"w BeforeNavigate " + portal.Url(c.target)};
        if (c.loads)
            expected.push_back("w DownloadBegin");
        expected.push_back("w DownloadComplete");
        EXPECT_THAT(events.Lines(), ElementsAreArray(expected));
        if (c.loads) {
            std::string asked = c.target.substr(0, c.target.find('#'));
            EXPECT_TRUE(portal.Logged(portal.Line("GET", asked))) << asked;
        }
    }
    EXPECT_EQ(std::count(portal.Log().begin(), portal.Log().end(),
                         portal.Line("GET", "/test/frame_links.html")),
              1) << "the page loaded again";
    EXPECT_EQ(std::count(portal.Log().begin(), portal.Log().end(),
                         portal.Line("GET", "/test/framed.html?n=2")),
              1) << "the frame's page loaded again for its anchor";
}

// The frame's answer is a file: the download takes the frame's load over (and, with no click
// of the user's, is refused), and the frame keeps its page.
TEST_F(FrameNavigationTest, AFrameNavigationThatBecomesADownloadEnds) {
    ASSERT_NO_FATAL_FAILURE(OpenFramePage());
    const std::string target = "/chuzhong/personal/download.aspx?f=small";
    ClickFrameLink(target);
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(events.Lines(), ElementsAre("w BeforeNavigate " + portal.Url(target),
                                            "w DownloadBegin", "w DownloadComplete"));
    EXPECT_TRUE(portal.Logged(portal.Line("GET", target)));
    EXPECT_EQ(FrameTitle(), "框架里的第 0 页");
}

TEST_F(FrameNavigationTest, AFrameNavigationTheHandlerCancelsEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenFramePage());
    AlsoOnBeforeNavigate(*w, [](std::string&, browser::RequestBody&, bool& cancel) {
        cancel = true;
    });
    const std::string target = "/test/framed.html?n=1";
    ClickFrameLink(target);
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(events.Lines(),
                ElementsAre("w BeforeNavigate " + portal.Url(target), "w DownloadComplete"));
    // A page's request after it, so that the frame's would have come first.
    Load(*other, portal.Url("/test/target.html?via=after"));
    EXPECT_FALSE(portal.Logged(portal.Line("GET", target)));
    EXPECT_EQ(FrameTitle(), "框架里的第 0 页");
}

// A navigation of the page calls off a frame's load that has not ended: that load ends (the
// engine calls it off before the page's load begins), and the page's load has its own pair.
TEST_F(FrameNavigationTest, APageNavigationEndsAFrameLoadUnderWayBeforeItsOwnBegins) {
    ASSERT_NO_FATAL_FAILURE(OpenFramePage());
    ClickFrameLink("/test/never");  // the frame's page stops halfway, for a minute
    ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/never")));
    ASSERT_TRUE(RunUntil([&] { return events.Has("w DownloadBegin"); }));
    const std::string target = portal.Url("/test/target.html?via=after-frame");
    w->Navigate(target);
    ASSERT_TRUE(WaitForCompleted(*w, 2));
    // Something after it, for a late end to arrive by.
    Load(*other, portal.Url("/test/target.html?via=after"));
    EXPECT_THAT(events.Of(*w), ElementsAre("w BeforeNavigate " + portal.Url("/test/never"),
                                           "w DownloadBegin", "w BeforeNavigate " + target,
                                           "w DownloadComplete", "w DownloadBegin",
                                           "w DownloadComplete"));
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), "after-frame");
}

// A frame's load that the end of the web process cuts short ends too.
TEST_F(FrameNavigationTest, AFrameLoadCutShortByTheProcessEndEnds) {
    ASSERT_NO_FATAL_FAILURE(OpenFramePage());
    ClickFrameLink("/test/never");
    ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/never")));
    ASSERT_TRUE(RunUntil([&] { return events.Has("w DownloadBegin"); }));
    webkit_web_view_terminate_web_process(ViewOf(*w));
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(std::vector(events.Lines().begin(), events.Lines().begin() + 3),
                ElementsAre("w BeforeNavigate " + portal.Url("/test/never"), "w DownloadBegin",
                            "w DownloadComplete"));
}

// The frame's first page comes within the page's load: one pair, ended by the page's load.
TEST_F(FrameNavigationTest, AFrameLoadedWithThePageEndsWithThePageOnce) {
    const std::string page = portal.Url("/test/frame_links.html");
    Load(*w, page);
    EXPECT_EQ(FrameTitle(), "框架里的第 0 页") << "the load completed before its frame";
    EXPECT_THAT(events.Lines(),
                ElementsAreArray({"w BeforeNavigate " + page, std::string("w DownloadBegin"),
                                  "w BeforeNavigate " + portal.Url("/test/framed.html?n=0"),
                                  std::string("w DownloadComplete")}));
}

}  // namespace
}  // namespace browser_test
