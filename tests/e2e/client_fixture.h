// Fixture for end-to-end tests: the demo portal on the client's configured ports, the real
// client, and the X session they run in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "process.h"
#include "x_session.h"

namespace e2e {

// The client's built-in texts, as the tests expect to see them.
inline constexpr char kApplicationTitle[] = "Tandrel资源平台";
inline constexpr int kOuterWidth = 931;
inline constexpr int kOuterHeight = 683;

// Whether the test runs on a Wayland compositor (scripts/with-display with weston): the client
// then gets the Wayland display only, and its window is found on the screen, not in X.
bool OnWayland();
// Whether the client runs on X11 through weston's Xwayland (scripts/with-display with
// weston-xwayland): its windows are X windows there, their places and pixels the outer screen's.
bool OnXWayland();
// Either: the compositor, not an X window manager, places the client's windows, and the tests
// find them on the screen.
bool OnCompositor();

// Where the screen shows at least `minimum` pixels of `color`: their bounding box, as a
// WindowInfo's place and size. On Wayland the client's pop-ups and dialogs are no X windows, so
// the tests find them by their colours.
std::optional<WindowInfo> ColorOnScreen(const XSession& x, std::uint32_t color, int minimum);

// On Wayland, what the client told the compositor, read from its own protocol trace
// (WAYLAND_DEBUG=client, on its standard error): the top-level windows and pop-ups it has shown
// and not yet taken down. GTK makes a window's xdg_toplevel when it maps the window and destroys
// it when it unmaps it, so these are the shown ones.
struct WaylandToplevel {
    std::string object;  // "xdg_toplevel@24"
    std::string title;
    std::string appId;
    std::string parent;  // the parent's object, or empty
};

class WaylandTrace {
public:
    explicit WaylandTrace(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    std::vector<WaylandToplevel> Toplevels();
    // xdg_popup objects: menus (the engine's context menu among them).
    size_t Popups();
    // Requests of that name seen so far ("xdg_toplevel.set_minimized"), on any object.
    size_t Requests(const std::string& interfaceAndRequest);

private:
    void Read();

    std::string path_;
    long offset_ = 0;
    std::string pending_;
    std::vector<WaylandToplevel> toplevels_;
    std::vector<std::string> popups_;
    std::vector<std::string> requests_;
};

// A click on a zone of the main window (in the layout's units) and the requests the portal
// must see for it, no more and no fewer.
struct ZoneClick {
    const char* name;
    int x, y;
    std::vector<std::string> requests;
};

// The eight section zones b1 to b8.
extern const std::vector<ZoneClick> kSectionZoneClicks;

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the portal; its log then holds one line per request: "METHOD PORT PATH?QUERY".
    // Its pages report their loads (--load-beacon), which the tests wait for.
    void StartPortal(const std::vector<std::string>& extraOptions = {});
    // `environment` (NAME=value) is added to the test's own.
    void StartClient(const std::vector<std::string>& arguments = {},
                     const std::vector<std::string>& environment = {});
    // Portal and client, up to both first pages loaded.
    void StartWithFirstPages(const std::vector<std::string>& portalOptions = {});
    // Once the client is started: its main window, and both first pages (or what the portal's
    // --redirect puts in their place) loaded.
    void WaitForFirstPages();
    // The client's one top-level window, once the window manager lists it; on Wayland, once the
    // compositor shows a window of the main window's size (its id is 0, its title the
    // application title, and it is found again by RefreshWindow).
    WindowInfo WaitForMainWindow(bool viewable = true);
    // All of the client's top-level windows the window manager has seen mapped; on Wayland, the
    // shown ones, from the client's trace (ids 0, titles as set).
    std::vector<WindowInfo> ClientWindows() const;
    // The X server the client's windows are on: the test's own, or Xwayland. Input and
    // screenshots always go through x_.
    XSession& Windows() const { return inner_ ? *inner_ : const_cast<XSession&>(x_); }
    // The client's protocol trace (on Wayland only, else null).
    WaylandTrace* Trace() const { return trace_.get(); }
    // The engine's menus and other pop-ups shown: X's override-redirect windows, or on Wayland
    // the client's xdg_popups.
    size_t PopupCount() const;
    // The client's shown top-level windows besides the main window: a notice, a dialog. On
    // Wayland, where their titles cannot be read from outside, one with no title while a dialog
    // shows.
    std::vector<WindowInfo> Dialogs() const;
    // Under weston: the screen still shows a dialog's face (weston takes a window off the
    // screen a moment after X has unmapped it).
    bool DialogOnScreen() const;
    // A shown window of the client has this title.
    bool Shows(const std::string& title) const;

    // The portal's log lines without the port of each, and without the pages' load reports.
    std::vector<std::string> Requests() const;
    // The same with the load reports ("POST /__loaded?page=...").
    std::vector<std::string> RequestsAndLoads() const;
    // The portal's line for the load report of the page at `target` (path and query, as the
    // client asked for it): "POST /__loaded?page=" and the target, percent-encoded but for the
    // unreserved characters.
    static std::string LoadReport(const std::string& target);
    // How often the page at `target` has loaded.
    size_t Loads(const std::string& target) const;
    // Waits until that page has loaded more than `after` times.
    bool WaitForLoad(const std::string& target, size_t after = 0,
                     std::chrono::milliseconds timeout = 10s);
    // Clicks there and waits until the page at `target` has loaded once more.
    void ClickAndWaitForLoad(int clientX, int clientY, const std::string& target);
    bool WaitForRequest(const std::string& methodAndPath, std::chrono::milliseconds timeout = 10s);
    // Waits until no new request came for `quiet`.
    void WaitForQuiet(std::chrono::milliseconds quiet = 1500ms);

    // Screen position of a point given in the main window's client coordinates, in units of
    // the window's layout: a pixel in the middle of that unit's (scale_ pixels each, after the
    // border band's border_ pixels).
    int ScreenX(int clientX) const {
        return window_.x + border_ + int(std::floor((clientX + 0.5) * scale_));
    }
    int ScreenY(int clientY) const {
        return window_.y + border_ + int(std::floor((clientY + 0.5) * scale_));
    }
    void RefreshWindow();
    void ClickAt(int clientX, int clientY, unsigned button = 1);
    // Clicks the zone and expects exactly its requests to follow, in any order: counted up to
    // its pages' loads.
    void ExpectClickRequests(const ZoneClick& zone);
    void HoverAt(int clientX, int clientY);
    // The text of the page that has the keyboard, as a user copies it (Ctrl+A, Ctrl+C).
    std::string CopiedPageText();
    // The same for the main pane's page, clicked first at an empty spot to give it the keyboard.
    std::string MainPaneText();
    // A picture of the main window's outer area; At() takes screen coordinates.
    Screenshot CaptureWindow() const;
    std::uint32_t ClientPixel(const Screenshot& shot, int clientX, int clientY) const {
        return shot.At(ScreenX(clientX), ScreenY(clientY));
    }

    // The client program the tests start, by its path in the build folder.
    static std::string ClientBinary();
    static std::string PortalPort();
    static std::string PublicPort();

    // Screen pixels to a unit of the window: GDK's scale times the font resolution over 96.
    double scale_ = 1.0;
    int border_ = 1;  // the border band's pixels
    XSession x_;
    std::unique_ptr<XSession> inner_ = OnXWayland() ? std::make_unique<XSession>(
                                           std::getenv("TANDREL_TEST_XWAYLAND_DISPLAY"))
                                                    : nullptr;
    std::unique_ptr<Process> portal_;
    std::vector<std::string> redirects_;  // the portal's --redirect PATH=TARGET values
    std::unique_ptr<Process> client_;
    WindowInfo window_;
    std::unique_ptr<WaylandTrace> trace_;
};

}  // namespace e2e
