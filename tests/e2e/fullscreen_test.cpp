// Full screen inside the window on the real client: an element that asks for the full screen
// fills its pane with its picture and the page hears that it has it; the window, the skin
// around the pane and its place stay as they were; Escape, or the page itself, leaves it and the
// page is as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "test_media.h"

namespace e2e {
namespace {

// A pane, in the window's client units.
struct Pane {
    const char* name;
    const char* id;    // in the case's name
    const char* page;  // the page the client asks for there, which the portal redirects
    int sectionX, sectionY;  // the zone that opens it, or -1 for a pane shown at the start
    int left, top, width, height;
};

const Pane kMainPane{"main pane", "MainPane", "/chuzhong/personal/ph.aspx", 412, 68,
                     2, 152, 720, 479};
const Pane kStartPage{"start page", "StartPage", "/company/client/res_main.aspx", -1, -1,
                      1, 153, 719, 476};
// Its panel cuts off the last three rows.
const Pane kSidePanel{"side panel", "SidePanel", "/company/client/res_right.aspx", -1, -1,
                      728, 203, 198, 428};

enum class Leave { kEscape, kPageExits };

struct FullscreenCase {
    const char* element;  // of /test/fullscreen.html
    std::uint32_t color;  // its picture's
    const Pane* pane;
    Leave leave;
};

void PrintTo(const FullscreenCase& c, std::ostream* out) {
    *out << c.element << " in the " << c.pane->name
         << (c.leave == Leave::kEscape ? ", left with Escape" : ", left by the page");
}

// A click on a video in full screen is its player's: pause and play. So it is left with Escape.
const FullscreenCase kCases[] = {
    {"div", 0x00a050, &kMainPane, Leave::kPageExits},
    {"video", 0xd06020, &kMainPane, Leave::kEscape},
    {"canvas", 0x3050d0, &kStartPage, Leave::kEscape},
    {"div", 0x00a050, &kSidePanel, Leave::kEscape},
};

const std::string kReport = "GET /test/echo?via=fullscreen-";

class FullscreenFixture : public ClientTest {
protected:
    // The pane's pixels on the screen, as they are now.
    std::vector<std::uint32_t> PanePixels(const Pane& pane) const {
        const Screenshot shot = CaptureWindow();
        std::vector<std::uint32_t> pixels;
        for (int y = ScreenY(pane.top); y <= ScreenY(pane.top + pane.height - 1); ++y)
            for (int x = ScreenX(pane.left); x <= ScreenX(pane.left + pane.width - 1); ++x)
                pixels.push_back(shot.At(x, y));
        return pixels;
    }

    // The window's pixels but the pane's.
    std::vector<std::uint32_t> SkinPixels(const Pane& pane) const {
        const Screenshot shot = CaptureWindow();
        std::vector<std::uint32_t> pixels;
        for (int y = shot.y; y < shot.y + shot.height; ++y)
            for (int x = shot.x; x < shot.x + shot.width; ++x) {
                // The pane and the line of pixels around it, which its edge may blend into.
                bool inPane = x >= ScreenX(pane.left) - 1 &&
                              x <= ScreenX(pane.left + pane.width - 1) + 1 &&
                              y >= ScreenY(pane.top) - 1 &&
                              y <= ScreenY(pane.top + pane.height - 1) + 1;
                if (!inPane)
                    pixels.push_back(shot.At(x, y));
            }
        return pixels;
    }

    // The share of the pane's pixels in `color`, and whether its four corners are.
    bool PaneFilledWith(const Pane& pane, std::uint32_t color, double& share) const {
        const Screenshot shot = CaptureWindow();
        auto near = [&](int x, int y) { return ColorDistance(shot.At(x, y), color) <= 12; };
        long in = 0, all = 0;
        const int left = ScreenX(pane.left), right = ScreenX(pane.left + pane.width - 1);
        const int top = ScreenY(pane.top), bottom = ScreenY(pane.top + pane.height - 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x, ++all)
                in += near(x, y);
        share = double(in) / double(all);
        // A video's controls take less than a fifth of the pane.
        return share >= 0.8 && near(left, top) && near(right, top) && near(left, bottom) &&
               near(right, bottom);
    }

    size_t Reports(const std::string& what) const {
        auto requests = Requests();
        return std::count(requests.begin(), requests.end(), kReport + what);
    }

    // The window's place and size (on the screen under a compositor), its state
    // (_NET_WM_STATE) and how often the client asked to change that state: on X11 its
    // _NET_WM_STATE requests to the window manager since WatchRootMessages, on Wayland its
    // set_fullscreen requests in its trace.
    struct WindowState {
        int x, y, width, height;
        std::vector<std::string> states;
        int stateRequests;
    };

    WindowState Now() {
        if (!OnCompositor()) {
            // The client has handled its events since, and the window manager has carried out
            // whatever the client asked of it before that.
            EXPECT_TRUE(Windows().ClientHasHandledItsEvents(window_.id, 5s));
            EXPECT_TRUE(Windows().WindowManagerHasCaughtUp(5s));
        }
        RefreshWindow();
        WindowState state{window_.x, window_.y, window_.width, window_.height, {}, 0};
        if (OnWayland()) {
            state.stateRequests = int(Trace()->Requests("xdg_toplevel.set_fullscreen"));
        } else {
            state.states = Windows().States(window_.id);
            state.stateRequests = Windows().RootMessages("_NET_WM_STATE", window_.id);
        }
        return state;
    }
};

class FullscreenTest : public FullscreenFixture,
                       public ::testing::WithParamInterface<FullscreenCase> {};

TEST_P(FullscreenTest, FillsThePaneWithItsPictureLeavesTheWindowAsItWasAndLeavesAgain) {
    const FullscreenCase& c = GetParam();
    const Pane& pane = *c.pane;
    const std::string page = std::string("/test/fullscreen.html?element=") + c.element;
    ASSERT_NO_FATAL_FAILURE(StartPortal({"--redirect", std::string(pane.page) + "=" + page}));
    StartClient();
    ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
    if (pane.sectionX >= 0) {
        ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLoad(pane.sectionX, pane.sectionY, page));
    }
    // Into the page, away from the element, which is at its top left. The pointer stays there,
    // where a compositor draws it into the screen's pixels.
    const int insideX = pane.left + pane.width / 2, insideY = pane.top + pane.height / 2;
    HoverAt(insideX, insideY);
    // The page is painted some time after its load report.
    WaitForQuiet(800ms);
    const std::vector<std::uint32_t> paneBefore = PanePixels(pane);
    const std::vector<std::uint32_t> skinBefore = SkinPixels(pane);
    if (!OnWayland())
        Windows().WatchRootMessages();
    const WindowState before = Now();
    auto expectWindowAsBefore = [&](const char* when) {
        const WindowState now = Now();
        EXPECT_EQ(now.x, before.x) << when;
        EXPECT_EQ(now.y, before.y) << when;
        EXPECT_EQ(now.width, before.width) << when;
        EXPECT_EQ(now.height, before.height) << when;
        EXPECT_EQ(now.states, before.states) << when;
        EXPECT_EQ(now.stateRequests, 0) << when << ": the client asked for a window state";
        EXPECT_EQ(SkinPixels(pane), skinBefore) << when << ": the skin around the pane changed";
    };

    // Twice: a page left half-way in the full screen would not get it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const std::string entered = "change" + std::to_string(2 * round + 1) + "-target";
        const std::string left = "change" + std::to_string(2 * round + 2) + "-none";
        ClickAt(insideX, insideY);
        ASSERT_TRUE(WaitUntil([&] { return Reports("resolved") == size_t(round) + 1; }, 10s))
            << "the promise did not resolve; the portal's log:\n"
            << ::testing::PrintToString(Requests());
        EXPECT_TRUE(WaitForRequest(kReport + entered));
        double share = 0;
        EXPECT_TRUE(WaitUntil([&] { return PaneFilledWith(pane, c.color, share); }, 5s))
            << "the element's colour fills " << share * 100 << "% of the pane";
        expectWindowAsBefore("in the full screen");

        if (c.leave == Leave::kEscape) {
            x_.Key("Escape");
        } else {
            ClickAt(insideX, insideY);
            EXPECT_TRUE(WaitUntil([&] { return Reports("exited") == size_t(round) + 1; }, 10s));
        }
        ASSERT_TRUE(WaitForRequest(kReport + left));
        EXPECT_TRUE(WaitUntil([&] { return PanePixels(pane) == paneBefore; }, 5s))
            << "the page is not as it was before";
        expectWindowAsBefore("after the full screen");
    }
    // Each round entered once and left once, and nothing was refused.
    const std::vector<std::string> changes = {"change1-target", "change2-none", "change3-target",
                                              "change4-none"};
    std::vector<std::string> seen;
    for (const std::string& request : Requests()) {
        if (!request.starts_with(kReport))
            continue;
        std::string what = request.substr(kReport.size());
        if (what.starts_with("change"))
            seen.push_back(what);
        EXPECT_TRUE(!what.starts_with("rejected") && !what.starts_with("exit-rejected") &&
                    what != "error")
            << request;
    }
    EXPECT_EQ(seen, changes);
}

INSTANTIATE_TEST_SUITE_P(Elements, FullscreenTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return std::string(info.param.element) + "_" + info.param.pane->id;
                         });

// The test's video, made at run time: red for one second, green for the next, and so on.
bool MakeRedGreenVideo(const std::filesystem::path& file) {
    const std::string command =
        "ffmpeg -v error -nostdin -y -f lavfi -i \"" + std::string(kRedGreenVideo) + "\" "
        "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 300k '" + file.string() + "'";
    return std::system(command.c_str()) == 0;
}

// The full-screen page with a video of the test's own, in the main pane.
class VideoPageTest : public FullscreenFixture {
protected:
    void SetUp() override {
        FullscreenFixture::SetUp();
        char scratch[] = "/tmp/tandrel-fullscreen-XXXXXX";
        ASSERT_TRUE(mkdtemp(scratch));
        files_ = scratch;
        ASSERT_TRUE(MakeRedGreenVideo(files_ / "clip.webm"));
    }
    void TearDown() override {
        FullscreenFixture::TearDown();
        std::filesystem::remove_all(files_);
    }

    // The page with `element`, loaded and painted, the pointer in the middle of the pane.
    void Open(const std::string& element) {
        const std::string page = "/test/fullscreen.html?element=" + element;
        ASSERT_NO_FATAL_FAILURE(StartPortal(
            {"--files", files_.string(), "--redirect", std::string(kMainPane.page) + "=" + page}));
        StartClient();
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
        ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLoad(kMainPane.sectionX, kMainPane.sectionY, page));
        HoverAt(kInsideX, kInsideY);
        WaitForQuiet(800ms);
    }

    bool WaitForPlaying() { return WaitForRequest(kReport + "playing", 20s); }

    const int kInsideX = kMainPane.left + kMainPane.width / 2;
    const int kInsideY = kMainPane.top + kMainPane.height / 2;
    std::filesystem::path files_;
};

struct PlayingVideoCase {
    const char* element;  // of /test/fullscreen.html
    // Placed whole and centred: the 4:3 picture in the pane, with black on its left and right.
    bool contained;
};

void PrintTo(const PlayingVideoCase& c, std::ostream* out) {
    *out << c.element;
}

class PlayingVideoTest : public VideoPageTest,
                         public ::testing::WithParamInterface<PlayingVideoCase> {
protected:
    // The picture, in `color`, fills the pane, or its contained place in it; `share` is the
    // share of its pixels in that colour.
    bool PictureShown(const Pane& pane, std::uint32_t color, double& share) const {
        if (!GetParam().contained)
            return PaneFilledWith(pane, color, share);
        const Screenshot shot = CaptureWindow();
        auto near = [&](int x, int y, std::uint32_t c) {
            return ColorDistance(shot.At(x, y), c) <= 12;
        };
        // 320x240 in 720x479: 639 pixels wide, 40 of black on either side.
        const int bar = (pane.width - pane.height * 4 / 3) / 2;
        const int left = ScreenX(pane.left), right = ScreenX(pane.left + pane.width - 1);
        const int top = ScreenY(pane.top), bottom = ScreenY(pane.top + pane.height - 1);
        long in = 0, all = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left + bar + 4; x <= right - bar - 4; ++x, ++all)
                in += near(x, y, color);
        share = double(in) / double(all);
        bool barsBlack = true;
        for (int y : {top, (top + bottom) / 2, bottom})
            for (int x : {left, left + bar - 4, right - bar + 4, right})
                barsBlack = barsBlack && near(x, y, 0x000000);
        return share >= 0.8 && barsBlack;
    }
};

// A video that plays, itself the full-screen element (video.requestFullscreen(), the player's
// own button) or held by the element (most pages' players): its picture fills the pane, red and
// then green as its frames go on, and Escape gives the page back.
TEST_P(PlayingVideoTest, FillsThePaneWithItsPicture) {
    const Pane& pane = kMainPane;
    ASSERT_NO_FATAL_FAILURE(Open(GetParam().element));
    const WindowState before = Now();
    ClickAt(kInsideX, kInsideY);  // plays the video and asks for the full screen
    ASSERT_TRUE(WaitForRequest(kReport + "resolved")) << ::testing::PrintToString(Requests());
    EXPECT_TRUE(WaitForRequest(kReport + "change1-target"));
    ASSERT_TRUE(WaitForPlaying()) << "the video does not play";
    // Each colour in turn over the whole pane: the frames are painted as they come.
    for (std::uint32_t color : {0xff0000u, 0x00ff00u, 0xff0000u}) {
        double share = 0;
        EXPECT_TRUE(WaitUntil([&] { return PictureShown(pane, color, share); }, 10s))
            << std::hex << color << std::dec << " fills " << share * 100 << "% of the picture";
    }
    const WindowState now = Now();
    EXPECT_EQ(now.width, before.width);
    EXPECT_EQ(now.height, before.height);
    EXPECT_EQ(now.states, before.states);

    x_.Key("Escape");
    EXPECT_TRUE(WaitForRequest(kReport + "change2-none"));
}

// The engine's player, playing, and its own full-screen button pressed: the video's picture
// fills the pane, the player's controls over it, and Escape leaves.
TEST_F(VideoPageTest, ThePlayersOwnButtonFillsThePaneWithThePicture) {
    const Pane& pane = kMainPane;
    ASSERT_NO_FATAL_FAILURE(Open("player"));
    ASSERT_TRUE(WaitForPlaying()) << "the video does not play";
    // The player puts its full-screen button at the top left of a 640x360 video (WebKitGTK
    // 2.50), outside the picture, and shows its controls while the pointer is on the video.
    const int buttonX = pane.left + 31, buttonY = pane.top + 22;
    HoverAt(buttonX, buttonY);
    ASSERT_TRUE(WaitUntil([&] {
        return ColorDistance(CaptureWindow().At(ScreenX(buttonX), ScreenY(buttonY)), 0xf4f4f4) > 12;
    }, 5s)) << "no full-screen button";
    ClickAt(buttonX, buttonY);
    const auto pressed = Clock::now();
    EXPECT_TRUE(WaitForRequest(kReport + "change1-target"));
    double share = 0;
    const bool shown = WaitUntil([&] {
        return PaneFilledWith(pane, 0xff0000, share) || PaneFilledWith(pane, 0x00ff00, share);
    }, 10s);
    EXPECT_TRUE(shown) << "the picture fills " << share * 100 << "% of the pane";
    if (shown)
        std::cout << "the picture fills the pane "
                  << std::chrono::duration<double>(Clock::now() - pressed).count()
                  << " s after the press\n";
    // And goes on: each colour in turn.
    for (std::uint32_t color : {0xff0000u, 0x00ff00u}) {
        EXPECT_TRUE(WaitUntil([&] { return PaneFilledWith(pane, color, share); }, 10s))
            << std::hex << color << std::dec << " fills " << share * 100 << "% of the pane";
    }
    x_.Key("Escape");
    EXPECT_TRUE(WaitForRequest(kReport + "change2-none"));
}

INSTANTIATE_TEST_SUITE_P(Elements, PlayingVideoTest,
                         ::testing::Values(PlayingVideoCase{"playing-video", false},
                                           PlayingVideoCase{"foreign-video", false},
                                           PlayingVideoCase{"playing-video-contained", true},
                                           PlayingVideoCase{"video-holder", false}),
                         [](const auto& info) {
                             std::string name = info.param.element;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace e2e
