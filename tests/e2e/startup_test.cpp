// Start-up and end of the real client: what it asks the portal for, the window it shows, the
// show commands, and closing from the window manager.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client_fixture.h"

namespace e2e {
namespace {

const std::string kStartPage = "GET /company/client/res_main.aspx?c=208";
const std::string kSidePanelPage = "GET /company/client/res_right.aspx";

using StartupTest = ClientTest;

// The objects of the first lookup scope of the loaded object whose file is named `name`, in
// order, as the dynamic loader reports them (LD_DEBUG=scopes) in `file`: "object=<path> [0]",
// then " scope 0: <path> <path> ...".
std::vector<std::string> FirstLookupScope(const std::string& file, const std::string& name) {
    std::ifstream in(file);
    bool object = false;
    for (std::string line; std::getline(in, line);) {
        if (auto at = line.find("object="); at != std::string::npos) {
            std::string path = line.substr(at + 7, line.rfind(" [") - at - 7);
            object = std::filesystem::path(path).filename() == name;
        } else if (auto at = line.find("scope 0:"); object && at != std::string::npos) {
            std::istringstream list(line.substr(at + 8));
            std::vector<std::string> scope;
            for (std::string path; list >> path;)
                scope.push_back(path);
            return scope;
        }
    }
    return {};
}

TEST_F(StartupTest, RequestsTheStartPageThenTheSidePanelPageOnceEach) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient();
    WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    WaitForQuiet();
    EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
}

// A preloaded library keeps the engine's symbols bound the usual way, in the global order: the
// engine's module looks them up first in the program and what is preloaded, as the loader says.
TEST_F(StartupTest, WithALibraryPreloadedBothFirstPagesStillLoadInOrder) {
    // The loader writes to <prefix>.<pid>, a file for each of the client's processes. A prefix
    // right in /tmp can be written in the web processes' sandbox too, where no folder of the
    // test's is; they would write to standard output instead.
    char prefix[] = "/tmp/tandrel-e2e-scopes-XXXXXX";
    int fd = mkstemp(prefix);
    ASSERT_GE(fd, 0);
    close(fd);
    struct Remove {
        const char* prefix;
        ~Remove() {
            for (const auto& file : std::filesystem::directory_iterator("/tmp"))
                if (file.path().string().starts_with(prefix))
                    std::filesystem::remove(file.path());
        }
    } remove{prefix};
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient({}, {"LD_PRELOAD=libm.so.6", "LD_DEBUG=scopes",
                     std::string("LD_DEBUG_OUTPUT=") + prefix});
    WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    WaitForQuiet();
    EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
    std::vector<std::string> scope = FirstLookupScope(
        std::string(prefix) + "." + std::to_string(client_->Pid()), "libtandrel-engine.so");
    ASSERT_GE(scope.size(), 2u) << "the loader reported no scope of the engine's module";
    EXPECT_EQ(scope[0], ClientBinary()) << "the module looks in its own libraries first";
    EXPECT_EQ(std::filesystem::path(scope[1]).filename(), "libm.so.6");
}

TEST_F(StartupTest, ShowsOneBorderlessWindowCentredAndTitledForTheTaskbar) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient();
    WindowInfo window = WaitForMainWindow();
    EXPECT_EQ(window.width, kOuterWidth);
    EXPECT_EQ(window.height, kOuterHeight);
    EXPECT_EQ(window.x, (x_.ScreenWidth() - kOuterWidth) / 2);
    EXPECT_EQ(window.y, (x_.ScreenHeight() - kOuterHeight) / 2);
    EXPECT_EQ(window.title, kApplicationTitle);
    EXPECT_EQ(Windows().FrameExtents(window.id), (std::vector<long>{0, 0, 0, 0}));
    // The secondary window is never mapped, so the window manager never lists it.
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    EXPECT_EQ(ClientWindows().size(), 1u);
}

TEST_F(StartupTest, StartedMinimizedRequestsNothingUntilTheFirstRestore) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient({"--start-minimized"});
    if (OnWayland()) {
        // The compositor minimises a window only once it shows it, and tells the client neither
        // that nor the restore: the client asks once, after its first frame, and loads its pages
        // at once, since no restore would ever be seen.
        ASSERT_TRUE(WaitUntil([&] {
            return Trace()->Requests("xdg_toplevel.set_minimized") == 1;
        }, 15s)) << "the client did not ask to be minimised";
        EXPECT_TRUE(WaitUntil([&] {
            RefreshWindow();
            return !window_.viewable;
        }, 5s)) << "weston still shows the window";
        ASSERT_TRUE(WaitForRequest(kSidePanelPage, 20s));
        WaitForQuiet();
        EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
        RefreshWindow();
        EXPECT_FALSE(window_.viewable);
        EXPECT_EQ(ClientWindows().size(), 1u);
        return;
    }
    if (OnXWayland()) {
        // The client maps its window as an icon, as on any X server; weston's window manager for
        // Xwayland shows it all the same and tells it so, and the client loads its pages as at
        // a restore.
        WindowInfo window = WaitForMainWindow();
        EXPECT_TRUE(Windows().StartsIconic(window.id));
        ASSERT_TRUE(WaitForRequest(kSidePanelPage, 20s));
        WaitForQuiet();
        EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
        EXPECT_TRUE(Dialogs().empty()) << "no error";
        return;
    }
    WindowInfo window = WaitForMainWindow(false);
    EXPECT_FALSE(window.viewable);
    EXPECT_TRUE(Windows().StartsIconic(window.id));
    EXPECT_TRUE(Windows().HasState(window.id, "_NET_WM_STATE_HIDDEN"));
    WaitForQuiet(2000ms);
    EXPECT_TRUE(Requests().empty());

    Windows().RequestActivate(window.id);
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    WaitForQuiet();
    EXPECT_EQ(Requests(), (std::vector<std::string>{kStartPage, kSidePanelPage}));
    EXPECT_TRUE(Windows().Describe(window.id).viewable);
}

TEST_F(StartupTest, StartedMaximizedKeepsTheSkinAtItsOwnSize) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient({"--start-maximized"});
    WaitForMainWindow();
    ASSERT_TRUE(WaitUntil([&] {
        RefreshWindow();
        return window_.width > kOuterWidth && window_.height > kOuterHeight;
    }, 5s)) << "the window did not grow to the maximised size";
    EXPECT_EQ(window_.x, 0);
    EXPECT_EQ(window_.y, 0);
    if (OnWayland()) {
        // The compositor was asked, and gave it the whole screen (the test's weston has no
        // panel).
        EXPECT_EQ(Trace()->Requests("xdg_toplevel.set_maximized"), 1u);
        EXPECT_EQ(window_.width, x_.ScreenWidth());
        EXPECT_EQ(window_.height, x_.ScreenHeight());
    } else {
        // The window manager knows it is maximised, so its restore and its buttons agree.
        EXPECT_TRUE(Windows().HasState(window_.id, "_NET_WM_STATE_MAXIMIZED_VERT"));
        EXPECT_TRUE(Windows().HasState(window_.id, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    const std::uint32_t windowColor = 0xF0F0F0;
    Screenshot shot;
    // The title strip's plain blue, once the skin is painted.
    ASSERT_TRUE(WaitUntil([&] {
        shot = CaptureWindow();
        return ColorDistance(ClientPixel(shot, 600, 8), windowColor) > 60;
    }, 5s)) << "the skin was not painted";
    // Beyond the picture's 928 × 678 pixels the window colour shows, however large it grew.
    EXPECT_EQ(ClientPixel(shot, 928, 60), windowColor);
    EXPECT_EQ(ClientPixel(shot, window_.width - 3, 60), windowColor);
    EXPECT_EQ(ClientPixel(shot, 400, 678), windowColor);
    EXPECT_EQ(ClientPixel(shot, 400, window_.height - 3), windowColor);
    EXPECT_NE(ClientPixel(shot, 927, 60), windowColor) << "the picture's last column";
    EXPECT_NE(ClientPixel(shot, 400, 677), windowColor) << "the picture's last row";
}

// The taskbar's entry: the application title, the icon, and the name a launcher finds the
// desktop entry by (the app id on Wayland, WM_CLASS on X11), which is the entry's own.
TEST_F(StartupTest, TheTaskbarEntryHasTheTitleAndTheDesktopEntrysName) {
    std::string entryName = std::filesystem::path(TANDREL_DESKTOP_ENTRY).stem();
    std::string windowClass;
    std::ifstream entry(TANDREL_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with("StartupWMClass="))
            windowClass = line.substr(line.find('=') + 1);
    ASSERT_FALSE(windowClass.empty()) << "the desktop entry names no window class";
    EXPECT_EQ(windowClass, entryName);

    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient();
    WindowInfo window = WaitForMainWindow();
    if (OnWayland()) {
        // What the client told the compositor, from its own protocol trace.
        auto toplevels = Trace()->Toplevels();
        ASSERT_EQ(toplevels.size(), 1u);
        EXPECT_EQ(toplevels[0].title, kApplicationTitle);
        EXPECT_EQ(toplevels[0].appId, entryName);
        return;
    }
    EXPECT_EQ(window.title, kApplicationTitle);
    EXPECT_EQ(Windows().InstanceName(window.id), windowClass);
    EXPECT_TRUE(Windows().HasProperty(window.id, "_NET_WM_ICON"));
}

TEST_F(StartupTest, ClosingFromTheWindowManagerEndsWithExitCodeZero) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient();
    WindowInfo window = WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    Windows().RequestClose(window.id);
    EXPECT_EQ(client_->Wait(10s), std::optional<int>(0));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Reads back the running window's pixels: the skin inside its border band, the window colour
// beyond the picture, the two first pages in their panes, the drawn chrome under its zones.
TEST_F(StartupTest, TheWindowShowsTheSkinAndBothFirstPagesWhereTheyBelong) {
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient();
    WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest(kSidePanelPage));
    WaitForQuiet(1000ms);
    HoverAt(450, -1);  // on the border band, away from every zone and pane

    const std::uint32_t windowColor = 0xF0F0F0, white = 0xFFFFFF;
    const std::uint32_t pageBackground = 0xF4F7FB, pageHeader = 0x2B6CB0;
    const Screenshot shot = CaptureWindow();
    auto near = [](std::uint32_t a, std::uint32_t b) { return ColorDistance(a, b) <= 24; };
    struct Probe {
        const char* what;
        int x, y;  // client coordinates; -1 is the border band
        std::uint32_t color;
        bool same;  // near that colour, or clearly not
    };
    const Probe probes[] = {
        {"border band, left", -1, 300, windowColor, true},
        {"border band, top", 300, -1, windowColor, true},
        {"border band, bottom right", 929, 681, windowColor, true},
        {"skin's dark top line at the client origin", 0, 0, windowColor, false},
        {"skin's dark top line", 500, 0, windowColor, false},
        {"column 928, beside the picture", 928, 300, windowColor, true},
        {"row 678, below the picture", 300, 678, windowColor, true},
        {"row 680, below the picture", 300, 680, windowColor, true},
        {"close cross", 912, 11, white, true},
        {"minimise bar", 889, 12, white, true},
        {"title strip beside the cross", 905, 18, white, false},
        {"start page, top left", 1, 153, pageHeader, true},
        {"start page, top right", 719, 153, pageHeader, true},
        {"start page, bottom left", 1, 628, pageBackground, true},
        {"start page, bottom right", 719, 628, pageBackground, true},
        {"overlay bevel, left", 0, 400, white, true},
        {"overlay bevel, right", 720, 400, pageBackground, false},
        {"side panel page", 800, 620, pageBackground, true},
        {"side panel page, left edge", 728, 620, pageBackground, true},
        {"side panel header picture", 760, 175, pageBackground, false},
    };
    for (const Probe& probe : probes) {
        std::uint32_t pixel = ClientPixel(shot, probe.x, probe.y);
        EXPECT_EQ(near(pixel, probe.color), probe.same)
            << probe.what << " at " << probe.x << "," << probe.y << ": " << std::hex << pixel;
    }
}

// The engine's sandbox holds inside the case's own network as on a desktop: the web process has
// namespaces of its own, no network among what it shares with the client.
TEST_F(StartupTest, TheWebContentRunsInTheEnginesSandbox) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    const std::vector<pid_t> web = Descendants(client_->Pid(), "WebKitWebProces");
    ASSERT_FALSE(web.empty()) << "no web process below the client";
    auto nameSpace = [](const std::string& pid, const char* kind) {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + pid + "/ns/" + kind, error).string();
    };
    const std::string client = std::to_string(client_->Pid());
    for (const char* kind : {"pid", "net"}) {
        ASSERT_FALSE(nameSpace(client, kind).empty()) << kind;
        for (pid_t process : web)
            EXPECT_NE(nameSpace(std::to_string(process), kind), nameSpace(client, kind))
                << "web process " << process << " shares the client's " << kind << " namespace";
    }
}

}  // namespace
}  // namespace e2e
