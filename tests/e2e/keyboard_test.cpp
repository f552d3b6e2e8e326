// The real client from the keyboard alone: Tab and Shift+Tab move a ring over the zones and
// into the main pane, Enter and Space open sections, and inside the main pane Alt+Left,
// Alt+Right, F5 and Alt+Home do what the back, forward, refresh and home zones do.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace e2e {
namespace {

constexpr std::uint32_t kRingColor = 0xFF8C00;
// A strip of the main pane's page, in client pixels, to tell its pages apart by.
constexpr int kStripLeft = 10, kStripTop = 250, kStripWidth = 690, kStripHeight = 120;

class KeyboardTest : public ClientTest {
protected:
    void Tab(int times = 1) {
        for (int i = 0; i < times; ++i)
            x_.Key("Tab");
    }

    // The focus ring lies on that client pixel, once painted.
    bool RingAt(int clientX, int clientY) {
        return WaitUntil([&] {
            return ColorDistance(ClientPixel(CaptureWindow(), clientX, clientY), kRingColor) <= 24;
        }, 5s);
    }

    std::vector<std::uint32_t> PageStrip() const {
        Screenshot shot = x_.Capture(ScreenX(kStripLeft), ScreenY(kStripTop), kStripWidth,
                                     kStripHeight);
        return shot.pixels;
    }

    void OpenWithKey(const char* key, const std::string& request) {
        const size_t before = Requests().size();
        x_.Key(key);
        ASSERT_TRUE(WaitUntil([&] {
            auto all = Requests();
            return std::find(all.begin() + before, all.end(), request) != all.end();
        }, 10s)) << request;
        WaitForQuiet(800ms);
    }
};

TEST_F(KeyboardTest, TabEnterOpensASectionAndAltLeftGoesBackInTheMainPane) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    const std::string list = "GET /chuzhong/personal/showlist.aspx?c=208";
    EXPECT_GT(ColorDistance(ClientPixel(CaptureWindow(), 144, 60), kRingColor), 24)
        << "no ring before the first Tab";

    // The first Tab goes to the first section zone, the second to 云盘资源 (b2).
    Tab(2);
    ASSERT_TRUE(RingAt(144, 60)) << "the ring over b2's left edge";
    ASSERT_NO_FATAL_FAILURE(OpenWithKey("Return", list));
    const std::vector<std::uint32_t> listStrip = PageStrip();

    // Back to 点此登陆 (b1), opened with Space.
    x_.Chord({"Shift_L"}, "Tab");
    ASSERT_TRUE(RingAt(32, 60)) << "the ring over b1's left edge";
    ASSERT_NO_FATAL_FAILURE(OpenWithKey("space", "GET /chuzhong/personal/login.aspx"));
    ASSERT_NE(PageStrip(), listStrip);

    // From b1: b2 to b8, home, back, forward, refresh, minimise, close, then the main pane,
    // whose ring lies just outside it.
    Tab(14);
    ASSERT_TRUE(RingAt(300, 150)) << "the ring above the main pane";
    x_.Chord({"Alt_L"}, "Left");
    EXPECT_TRUE(WaitUntil([&] { return PageStrip() == listStrip; }, 10s))
        << "Alt+Left shows the list again";

    // With no earlier page, back refuses as silently as its zone does.
    WaitForQuiet(800ms);
    x_.Chord({"Alt_L"}, "Left");
    WaitForQuiet(1000ms);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(PageStrip(), listStrip);
}

TEST_F(KeyboardTest, TheMainPanesKeysRunTheZonesCommands) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    Tab(2);
    ASSERT_NO_FATAL_FAILURE(OpenWithKey("Return", "GET /chuzhong/personal/showlist.aspx?c=208"));
    // From b2 to the main pane: b3 to b8, home, back, forward, refresh, minimise, close.
    Tab(13);
    ASSERT_TRUE(RingAt(300, 150));
    struct Case {
        std::vector<const char*> modifiers;
        const char* key;
        std::string request;
    };
    const Case cases[] = {
        {{}, "F5", "GET /chuzhong/personal/showlist.aspx?c=208"},
        {{"Alt_L"}, "Home", "GET /chuzhong/personal/main.aspx"},
    };
    for (const Case& c : cases) {
        const size_t before = Requests().size();
        x_.Chord(c.modifiers, c.key);
        EXPECT_TRUE(WaitUntil([&] {
            auto all = Requests();
            return std::find(all.begin() + before, all.end(), c.request) != all.end();
        }, 10s)) << c.key;
        WaitForQuiet(800ms);
    }
    // Forward after going back from home returns to home.
    const std::vector<std::uint32_t> homeStrip = PageStrip();
    x_.Chord({"Alt_L"}, "Left");
    EXPECT_TRUE(WaitUntil([&] { return PageStrip() != homeStrip; }, 10s));
    x_.Chord({"Alt_L"}, "Right");
    EXPECT_TRUE(WaitUntil([&] { return PageStrip() == homeStrip; }, 10s));
}

}  // namespace
}  // namespace e2e
