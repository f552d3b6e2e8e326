// The test's view of the X server: windows as the window manager lists them, real pointer and
// key input through XTest, and pixels read back from the screen.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct WindowInfo {
    Window id = 0;
    std::string title;   // _NET_WM_NAME, else WM_NAME
    int x = 0, y = 0;    // the window's own top left in root coordinates
    int width = 0, height = 0;
    bool viewable = false;
    long pid = 0;        // _NET_WM_PID
};

struct Screenshot {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

    std::uint32_t At(int screenX, int screenY) const {
        return pixels[(screenY - y) * width + (screenX - x)];
    }
};

class XSession {
public:
    // Opens that display, or $DISPLAY; throws when it cannot.
    explicit XSession(const char* name = nullptr);
    ~XSession();

    Display* display() const { return display_; }
    int ScreenWidth() const;
    int ScreenHeight() const;

    // Top-level windows the window manager manages (_NET_CLIENT_LIST), or, without that list,
    // the root's titled children and those of its untitled ones (a window manager's frames).
    std::vector<WindowInfo> ClientWindows() const;
    WindowInfo Describe(Window window) const;
    // Mapped override-redirect windows on the root: menus, tooltips and other pop-ups.
    std::vector<WindowInfo> PopupWindows() const;
    bool WindowManagerRunning() const;
    // _NET_WM_STATE contains the atom of that name.
    bool HasState(Window window, const char* state) const;
    std::vector<std::string> States(Window window) const;
    // WM_CLASS: the instance name, as launchers match it against a desktop entry.
    std::string InstanceName(Window window) const;
    // The window has the property at all (e.g. _NET_WM_ICON).
    bool HasProperty(Window window, const char* name) const;
    // WM_HINTS asks for the window to be mapped as an icon (ICCCM's initial state).
    bool StartsIconic(Window window) const;
    // The keyboard's focus is that window or inside it.
    bool HasFocus(Window window) const;
    // WM_TRANSIENT_FOR: the window this one is a dialog of, or 0.
    Window TransientFor(Window window) const;
    // _NET_FRAME_EXTENTS: left, right, top, bottom of the frame the window manager adds.
    std::vector<long> FrameExtents(Window window) const;

    // What each input action below waits for once the server has taken it: by default a short
    // pause; a test that knows the client's window waits for the client instead.
    void SetSettle(std::function<void()> settle) { settle_ = std::move(settle); }

    void MovePointer(int x, int y);
    void Press(unsigned button);
    void Release(unsigned button);
    void Click(unsigned button, int x, int y);
    void Drag(unsigned button, int fromX, int fromY, int toX, int toY);
    void Key(const char* keysym);
    // A key pressed with modifiers held, e.g. Chord({"Control_L"}, "a").
    void Chord(const std::vector<const char*>& modifiers, const char* keysym);
    // A key held down, and let go: for pointer actions with a modifier held.
    void KeyDown(const char* keysym);
    void KeyUp(const char* keysym);
    // Types printable ASCII text, with Shift where a character needs it.
    void Type(const std::string& text);
    // Takes the clipboard for a window of the test's own, which holds nothing: the next
    // ClipboardText waits for someone else to take it (a copy that has been carried out).
    void ForgetClipboard();
    // The text on the clipboard (the CLIPBOARD selection as UTF-8), or nothing when nobody
    // answers within a second (or, after ForgetClipboard, nobody copies within five).
    std::string ClipboardText();
    // Asks the window manager to close, iconify or activate a window, as a taskbar would.
    void RequestClose(Window window);
    void RequestIconify(Window window);
    void RequestActivate(Window window);

    Screenshot Capture(int x, int y, int width, int height) const;

    // Pings the client of that top-level window (_NET_WM_PING) and waits for its answer: GDK
    // takes an event from the server only once it has handled those before, so the client has
    // then handled every event the server had for it before.
    // It stops early once `gone` holds (the client has ended).
    bool ClientHasHandledItsEvents(Window window, std::chrono::milliseconds timeout,
                                   const std::function<bool()>& gone = {});
    // Asks the window manager for the frame it would give a new window of the test's
    // (_NET_REQUEST_FRAME_EXTENTS) and waits for its answer: it has then handled every request
    // that came before.
    bool WindowManagerHasCaughtUp(std::chrono::milliseconds timeout);

    // From now on, keeps the client messages sent to the root window (requests to the window
    // manager, as the client's own minimise sends).
    void WatchRootMessages();
    // How many of those had that type, for that window (and that first value, if given).
    int RootMessages(const char* type, Window window, std::optional<long> data0 = {});

    // Replaces the server's resource database (the root's RESOURCE_MANAGER, as xrdb sets it),
    // e.g. "Xft.dpi:\t144\n"; clients read it when they open the display.
    void SetResources(const std::string& resources);

private:
    void Settle();

    Display* display_;
    std::function<void()> settle_;
    std::vector<XClientMessageEvent> rootMessages_;
    Window forgotClipboard_ = 0;  // the window ForgetClipboard gave the clipboard to
};

// Distance between two colours, the largest of the three channel differences.
int ColorDistance(std::uint32_t a, std::uint32_t b);

}  // namespace e2e
