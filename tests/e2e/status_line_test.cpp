// The status line after navigations that load nothing: an anchor link, and a leave-page
// question the user answers 留在页面; and after 离开页面, the new page's load. And after a link
// that loads a frame of a page that is in.
#include <gtest/gtest.h>

#include <ios>

#include "client_fixture.h"

namespace e2e {
namespace {

constexpr char kQuestionTitle[] = "离开此页";
constexpr std::uint32_t kAnchorReachedColor = 0x00FF00;  // the anchor page once its address moved

class StatusLineTest : public ClientTest {
protected:
    std::vector<std::uint32_t> StatusLine() const {
        return x_.Capture(ScreenX(8), ScreenY(646), 300, 17).pixels;
    }

    // Opens the section, here `page`, and returns the status line once it is drawn completed.
    std::vector<std::uint32_t> OpenSection(int x, int y, const std::string& page) {
        ClickAndWaitForLoad(x, y, page);
        WaitForQuiet(800ms);  // the status line drawn after the load, which it does not wait for
        return StatusLine();
    }

    static size_t Count(const std::vector<std::string>& requests, const std::string& request) {
        return std::count(requests.begin(), requests.end(), request);
    }
};

TEST_F(StatusLineTest, AnAnchorLinkEndsOnTheCompletedText) {
    ASSERT_NO_FATAL_FAILURE(
        StartWithFirstPages({"--redirect", "/chuzhong/personal/basic.aspx=/test/anchor.html"}));
    const auto completed = OpenSection(524, 68, "/test/anchor.html");
    ClickAt(400, 400);
    ASSERT_TRUE(WaitForRequest("GET /test/echo?via=anchor-done"));
    // The page turns green after its address moved, and so after the navigation's start set
    // the status line: a picture that shows the green shows the status line drawn since. Read
    // away from the pointer, which a compositor's screen shows.
    std::uint32_t pane = 0;
    ASSERT_TRUE(WaitUntil([&] {
        pane = ClientPixel(CaptureWindow(), 200, 300);
        return pane == kAnchorReachedColor;
    }, 5s)) << std::hex << pane;
    EXPECT_TRUE(WaitUntil([&] { return StatusLine() == completed; }, 5s))
        << "the status line stayed on the loading text";
    EXPECT_EQ(Loads("/test/anchor.html"), 1u) << "the page loaded again";
}

TEST_F(StatusLineTest, ALeavePageQuestionAnsweredStayEndsOnTheCompletedTextAndLeaveGoesOn) {
    ASSERT_NO_FATAL_FAILURE(
        StartWithFirstPages({"--redirect", "/chuzhong/personal/basic.aspx=/test/leave.html"}));
    const auto completed = OpenSection(524, 68, "/test/leave.html");
    ClickAt(400, 400);  // engines ask only on a page the user has been on
    ASSERT_TRUE(WaitForRequest("GET /test/echo?via=leave-click-1"));

    ClickAt(412, 68);  // today's ranking
    ASSERT_TRUE(WaitUntil([&] { return Shows(kQuestionTitle); }, 10s)) << "no question";
    EXPECT_TRUE(WaitUntil([&] { return StatusLine() != completed; }, 5s))
        << "the loading text while the question waits";
    x_.Chord({"Alt_L"}, "s");  // 留在页面
    ASSERT_TRUE(WaitUntil([&] { return !Shows(kQuestionTitle); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return StatusLine() == completed; }, 5s))
        << "the status line stayed on the loading text";
    // The same page, not loaded again: its count of clicks goes on.
    ClickAt(400, 400);
    EXPECT_TRUE(WaitForRequest("GET /test/echo?via=leave-click-2")) << "the page is gone";
    EXPECT_EQ(Count(Requests(), "GET /chuzhong/personal/ph.aspx"), 0u);

    ClickAt(412, 68);
    ASSERT_TRUE(WaitUntil([&] { return Shows(kQuestionTitle); }, 10s)) << "no question";
    x_.Chord({"Alt_L"}, "l");  // 离开页面
    EXPECT_TRUE(WaitForLoad("/chuzhong/personal/ph.aspx"));
    EXPECT_TRUE(WaitUntil([&] { return StatusLine() == completed; }, 5s));
    EXPECT_EQ(Count(Requests(), "GET /chuzhong/personal/ph.aspx"), 1u);
}

TEST_F(StatusLineTest, ALinkThatLoadsAFrameEndsOnTheCompletedText) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages(
        {"--redirect", "/chuzhong/personal/basic.aspx=/test/frame_links.html"}));
    const auto completed = OpenSection(524, 68, "/test/frame_links.html");
    struct Case {
        const char* what;
        int x, y;              // the click, on the page's left half or in the frame
        const char* request;   // the frame's page, or its report
        std::uint32_t color;   // the frame once its page is in
    };
    const Case cases[] = {
        {"a link aimed at the frame", 150, 400, "GET /test/framed.html?n=1", 0x00FF00},
        {"a link inside the frame", 550, 400, "GET /test/framed.html?n=2", 0x0000FF},
        {"an anchor link inside the frame", 550, 400, "GET /test/echo?via=framed-anchor-done",
         0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickAt(c.x, c.y);
        ASSERT_TRUE(WaitForRequest(c.request));
        // A picture with the frame's new page shows the status line drawn since the link's
        // navigation set it.
        std::uint32_t frame = 0;
        ASSERT_TRUE(WaitUntil([&] {
            frame = ClientPixel(CaptureWindow(), 650, 250);
            return frame == c.color;
        }, 5s)) << std::hex << frame;
        EXPECT_TRUE(WaitUntil([&] { return StatusLine() == completed; }, 5s))
            << "the status line stayed on the loading text";
    }
    EXPECT_EQ(Loads("/test/frame_links.html"), 1u) << "the page loaded again";
}

}  // namespace
}  // namespace e2e
