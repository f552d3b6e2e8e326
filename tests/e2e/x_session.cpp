// XSession: window queries, XTest input and screen reads for end-to-end tests.
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

// Returns the property's raw bytes, with its item count in count and its item size in bits in
// format. A missing property, one of another type than asked for, or a vanished window gives an
// empty vector and a count of 0, so callers can loop over count without a separate check. At most
// 1 << 16 four-byte units, 256 KiB, are read.
std::vector<unsigned char> Property(Display* display, Window window, const char* name,
                                    Atom type, unsigned long& count, int& format) {
    Atom actualType;
    unsigned long after;
    unsigned char* data = nullptr;
    count = 0;
    format = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16,
                           False, type, &actualType, &format, &count, &after, &data) != Success ||
        !data)
        return {};
    // Xlib hands 32-bit items over as longs whatever the size of a long: three items fill 24 bytes
    // where a long has 8. Callers therefore read such data through long, Atom or Window pointers,
    // not 32-bit ones.
    size_t unit = format == 32 ? sizeof(long) : format / 8;
    std::vector<unsigned char> bytes(data, data + count * unit);
    XFree(data);
    return bytes;
}

// The client's windows come and go while a test looks at them: a window that vanished between
// the list and the question is no error of the test's. Anything else ends the test as Xlib's
// own handler would.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    // Returning lets the failed Xlib call report the failure through its own result, which the
    // queries here check. A vanished window can come back as either code, depending on the
    // request.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    std::exit(1);
}

// Time for the client to take an input action, where nothing says when it has.
void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

}  // namespace

XSession::XSession(const char* name) : display_(XOpenDisplay(name)) {
    if (!display_)
        throw std::runtime_error("cannot open the X display");
    // Xlib keeps one error handler for the whole process, not one for each display, so this covers
    // other connections of the test process too.
    XSetErrorHandler(IgnoreVanishedWindows);
}

XSession::~XSession() {
    if (forgotClipboard_)
        XDestroyWindow(display_, forgotClipboard_);
    XCloseDisplay(display_);
}

int XSession::ScreenWidth() const {
    return DisplayWidth(display_, DefaultScreen(display_));
}

int XSession::ScreenHeight() const {
    return DisplayHeight(display_, DefaultScreen(display_));
}

bool XSession::WindowManagerRunning() const {
    unsigned long count;
    int format;
    // Only the presence of the property on the root window is tested; the window it names is not
    // looked at.
    return !Property(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK",
                     XA_WINDOW, count, format)
                .empty();
}

// Each part is asked for separately, so a window that vanishes halfway leaves the remaining fields
// as WindowInfo initialises them rather than failing.
WindowInfo XSession::Describe(Window window) const {
    WindowInfo info;
    info.id = window;
    unsigned long count;
    int format;
    auto name = Property(display_, window, "_NET_WM_NAME",
                         XInternAtom(display_, "UTF8_STRING", False), count, format);
    // Windows without the UTF-8 title fall back to the older property, read only when its type is
    // STRING.
    if (name.empty())
        name = Property(display_, window, "WM_NAME", XA_STRING, count, format);
    info.title.assign(name.begin(), name.end());
    auto pid = Property(display_, window, "_NET_WM_PID", XA_CARDINAL, count, format);
    // The count guards the read: without the property there are no bytes to point into.
    if (count == 1)
        info.pid = *reinterpret_cast<long*>(pid.data());
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes)) {
        info.width = attributes.width;
        info.height = attributes.height;
        info.viewable = attributes.map_state == IsViewable;
        Window child;
        // Attributes give a position relative to the parent, which is the frame once a window
        // manager has reparented the window. Translating the window's own origin gives screen
        // coordinates in either case.
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &info.x,
                              &info.y, &child);
    }
    return info;
}

// Takes the window manager's own list where there is one, and otherwise walks two levels of the
// window tree: the root's children and, for untitled ones, the windows inside them.
std::vector<WindowInfo> XSession::ClientWindows() const {
    std::vector<WindowInfo> windows;
    Window root = DefaultRootWindow(display_);
    unsigned long count;
    int format;
    auto list = Property(display_, root, "_NET_CLIENT_LIST", XA_WINDOW, count, format);
    // An empty list also leads to the tree walk, so a window manager that publishes none is
    // handled like a missing one.
    if (WindowManagerRunning() && !list.empty()) {
        auto* ids = reinterpret_cast<long*>(list.data());
        for (unsigned long i = 0; i < count; ++i)
            windows.push_back(Describe(static_cast<Window>(ids[i])));
        return windows;
    }
    // weston's window manager for Xwayland keeps no list: its frames hold the windows.
    auto children = [&](Window parent) {
        Window rootReturn, parentReturn;
        Window* ids = nullptr;
        unsigned int n = 0;
        std::vector<Window> result;
        if (XQueryTree(display_, parent, &rootReturn, &parentReturn, &ids, &n) && ids) {
            result.assign(ids, ids + n);
            XFree(ids);
        }
        return result;
    };
    for (Window child : children(root)) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, child, &attributes) || attributes.override_redirect)
            continue;  // menus and hints, which no window manager manages
        WindowInfo info = Describe(child);
        // A titled child of the root is taken as a client window without a frame and counts only
        // while viewable. An untitled one is taken as a frame, and its titled children are listed
        // whether they are viewable or not.
        if (!info.title.empty()) {
            if (info.viewable)
                windows.push_back(info);
            continue;
        }
        for (Window inner : children(child)) {
            WindowInfo framed = Describe(inner);
            if (!framed.title.empty())
                windows.push_back(framed);
        }
    }
    return windows;
}

// Finds menus, hints and the like by the override-redirect flag, which keeps them out of the
// window manager's hands and so out of ClientWindows. The order is the server's stacking order,
// bottom first.
std::vector<WindowInfo> XSession::PopupWindows() const {
    std::vector<WindowInfo> popups;
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &rootReturn, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable)
            popups.push_back(Describe(children[i]));
    }
    if (children)
        XFree(children);
    return popups;
}

std::vector<std::string> XSession::States(Window window) const {
    unsigned long count;
    int format;
    auto list = Property(display_, window, "_NET_WM_STATE", XA_ATOM, count, format);
    // Atom is an unsigned long, the size in which Property returns 32-bit items, so the bytes can
    // be read as atoms directly.
    auto* atoms = reinterpret_cast<Atom*>(list.data());
    std::vector<std::string> names;
    for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display_, atoms[i]);
        names.emplace_back(name);
        XFree(name);
    }
    return names;
}

// The order is left, right, top, bottom. A window whose frame is known to be zero wide gives four
// zeros, while one without the property gives an empty vector, so a comparison tells the two
// apart.
std::vector<long> XSession::FrameExtents(Window window) const {
    unsigned long count;
    int format;
    auto bytes = Property(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, count, format);
    auto* values = reinterpret_cast<long*>(bytes.data());
    return std::vector<long>(values, values + count);
}

std::string XSession::InstanceName(Window window) const {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint))
        return {};
    // The name is copied before Xlib's string is freed. The two strings are separate allocations,
    // while the hint structure itself lives on the stack.
    std::string name = hint.res_name ? hint.res_name : "";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

bool XSession::HasProperty(Window window, const char* name) const {
    unsigned long count;
    int format;
    // A type is not demanded, but a property that exists with no content counts as absent, since
    // its bytes are empty.
    return !Property(display_, window, name, AnyPropertyType, count, format).empty();
}

bool XSession::StartsIconic(Window window) const {
    XWMHints* hints = XGetWMHints(display_, window);
    if (!hints)
        return false;
    // The initial state means something only when its flag is set. It is what the client asked for
    // at mapping, not the state the window is in now.
    bool iconic = (hints->flags & StateHint) && hints->initial_state == IconicState;
    XFree(hints);
    return iconic;
}

// True when the window or any window below it has the focus: toolkits may give the focus to an
// inner window, so the search climbs from the focused window through its parents. It ends with
// false at the root, when nothing has the focus, or when a window on the way has vanished.
bool XSession::HasFocus(Window window) const {
    Window focus = 0;
    int revert;
    XGetInputFocus(display_, &focus, &revert);
    while (focus && focus != PointerRoot && focus != DefaultRootWindow(display_)) {
        if (focus == window)
            return true;
        Window root, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

Window XSession::TransientFor(Window window) const {
    Window parent = 0;
    if (!XGetTransientForHint(display_, window, &parent))
        return 0;
    return parent;
}

bool XSession::HasState(Window window, const char* state) const {
    for (const auto& name : States(window))
        if (name == state)
            return true;
    return false;
}

// Runs after each injected input action. A settle_ function, when set, replaces the fixed pause,
// so a test can wait for a real sign that the input was taken.
void XSession::Settle() {
    if (settle_)
        settle_();
    else
        Pause();
}

void XSession::MovePointer(int x, int y) {
    // Coordinates are the screen's, not a window's. The last argument of the XTest calls is a
    // delay in milliseconds; CurrentTime is 0, so the event happens at once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    // The sync returns only once the server has processed the event, so Settle starts counting
    // from then and not from when the request was queued.
    XSync(display_, False);
    Settle();
}

void XSession::Press(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
    Settle();
}

void XSession::Release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
    Settle();
}

void XSession::Click(unsigned button, int x, int y) {
    MovePointer(x, y);
    Press(button);
    Release(button);
}

void XSession::Drag(unsigned button, int fromX, int fromY, int toX, int toY) {
    MovePointer(fromX, fromY);
    Press(button);
    const int steps = 10;
    // The pointer moves in steps so that the client sees a drag and not one jump. Multiplying
    // before dividing makes the last step land exactly on the target: from 100 to 205, step 3
    // gives 100 + 315 / 10 = 131 and step 10 gives 205.
    for (int i = 1; i <= steps; ++i)
        MovePointer(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    Release(button);
}

// Takes a keysym's name, such as Return, and presses just that key. No Shift is added for symbols
// that need one; Chord or KeyDown supplies it.
void XSession::Key(const char* keysym) {
    KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    Settle();
}

// The key stays down through whatever input follows, clicks included, until KeyUp is called with
// the same name.
void XSession::KeyDown(const char* keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(keysym)), True,
                      CurrentTime);
    XSync(display_, False);
    Settle();
}

void XSession::KeyUp(const char* keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(keysym)), False,
                      CurrentTime);
    XSync(display_, False);
    Settle();
}

// Modifiers go down in the order given and come up in reverse. Key settles in between, so the
// client gets its time to take the key while the modifiers are still held.
void XSession::Chord(const std::vector<const char*>& modifiers, const char* keysym) {
    for (const char* modifier : modifiers)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(modifier)), True,
                          CurrentTime);
    Key(keysym);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(*modifier)), False,
                          CurrentTime);
    XSync(display_, False);
    Settle();
}

void XSession::Type(const std::string& text) {
    KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (char c : text) {
        // Latin-1 keysyms are the characters themselves.
        KeySym keysym = static_cast<unsigned char>(c);
        KeyCode code = XKeysymToKeycode(display_, keysym);
        // A character that no key of the current layout produces, a newline among them, ends the
        // typing with an exception; the characters before it have already been sent.
        if (code == 0)
            throw std::runtime_error(std::string("no key types '") + c + "'");
        // Level 0 is what the key gives without Shift. For 'a' it equals the keysym and no Shift
        // is sent; 'A' sits on the same key, whose level 0 is 'a', so Shift is held around it.
        bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
        if (shifted)
            XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Settle();
}

// Takes the clipboard over with a window of this session, so the earlier owner's text can no
// longer be pasted. ClipboardText then recognises a new copy by the owner changing. The window is
// made once and reused until the destructor.
void XSession::ForgetClipboard() {
    if (!forgotClipboard_)
        forgotClipboard_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1,
                                               0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), forgotClipboard_,
                       CurrentTime);
    XSync(display_, False);
}

// Returns an empty string when no new owner appears within 5 seconds of a forgotten clipboard,
// when nobody owns it, when the owner cannot give UTF-8 text, or when no answer comes within a
// second.
std::string XSession::ClipboardText() {
    if (forgotClipboard_) {
        Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // While this session's own window is still the owner, nothing has been copied since
        // ForgetClipboard, and asking for the text would only ask ourselves.
        while (XGetSelectionOwner(display_, clipboard) == forgotClipboard_) {
            if (std::chrono::steady_clock::now() >= until)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Window requestor = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0,
                                           0, 0);
    Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom property = XInternAtom(display_, "E2E_CLIPBOARD", False);
    // The owner writes the text into this property on the requestor window and then sends
    // SelectionNotify; a property of None there means it was refused.
    XConvertSelection(display_, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(display_);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        // Checking by window and type leaves other events queued, among them the client messages
        // that RootMessages collects later.
        if (XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event)) {
            if (event.xselection.property != None) {
                unsigned long count;
                int format;
                auto bytes = Property(display_, requestor, "E2E_CLIPBOARD", utf8, count, format);
                text.assign(bytes.begin(), bytes.end());
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(display_, requestor);
    return text;
}

namespace {

// Asks the window manager for something about a window: the event goes to the root, where the
// substructure masks bring it to the window manager, while its window field names the window
// meant. Data fields not given stay zero.
void SendRootMessage(Display* display, Window window, const char* type, long data0,
                     long data1 = 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = data1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

}  // namespace

void XSession::RequestClose(Window window) {
    // For this message the time comes first and the source second; 2 marks a request from a pager
    // or similar tool, acting directly for the user.
    SendRootMessage(display_, window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

void XSession::RequestIconify(Window window) {
    SendRootMessage(display_, window, "WM_CHANGE_STATE", IconicState);
}

void XSession::RequestActivate(Window window) {
    // Here the order is the other way round from RequestClose: source first, then time.
    SendRootMessage(display_, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

// Sends the window a ping and waits for its echo. Events reach a client in order, so one that
// handles them in turn answers only after those sent before. False means the timeout passed, gone
// reported true, or the client does not answer pings.
bool XSession::ClientHasHandledItsEvents(Window window, std::chrono::milliseconds timeout,
                                         const std::function<bool()>& gone) {
    Window root = DefaultRootWindow(display_);
    Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
    // Shared by all sessions, so each ping has its own number. A late answer to a ping that timed
    // out cannot pass for the answer to the next one.
    static long serial = 0;
    const long id = ++serial;
    // The answer goes to the root window, as the window manager's would.
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    // XSelectInput replaces this connection's whole mask, so the present one is kept and only
    // added to.
    XSelectInput(display_, root, attributes.your_event_mask | SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    // The protocol puts a timestamp here. The client sends the data back unchanged, so a serial
    // number serves to recognise the answer.
    event.xclient.data.l[1] = id;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        XEvent answer;
        while (XCheckTypedEvent(display_, ClientMessage, &answer)) {
            if (answer.xclient.message_type == protocols &&
                answer.xclient.data.l[0] == static_cast<long>(ping) && answer.xclient.data.l[1] == id)
                return true;
            rootMessages_.push_back(answer.xclient);  // for RootMessages
        }
        // Asked only after the queue is drained, so an answer that arrived before the client went
        // away still counts. An empty function is skipped.
        if (gone && gone())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Asks for the frame extents of a window that is never mapped. The window manager answers by
// setting the property on it, and one that takes its messages in order has by then handled the
// earlier requests. One that does not support the request gives false after the timeout.
bool XSession::WindowManagerHasCaughtUp(std::chrono::milliseconds timeout) {
    Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // Selected before the request goes out, since an answer set earlier would raise no event here.
    XSelectInput(display_, probe, PropertyChangeMask);
    Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    SendRootMessage(display_, probe, "_NET_REQUEST_FRAME_EXTENTS", 0);
    bool answered = false;
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!answered && std::chrono::steady_clock::now() < until) {
        XEvent event;
        if (XCheckTypedWindowEvent(display_, probe, PropertyNotify, &event))
            answered = event.xproperty.atom == extents;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return answered;
}

// Must run before the messages of interest are sent, because the server does not deliver earlier
// ones afterwards. Requests this session sends through SendRootMessage arrive here too, as their
// mask includes the one selected.
void XSession::WatchRootMessages() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

// Counts over everything collected so far, not just since the last call, so a test looking for new
// messages must compare with an earlier count. Without data0 any first value matches.
int XSession::RootMessages(const char* type, Window window, std::optional<long> data0) {
    XEvent event;
    // Moves the queued messages to the list that ClientHasHandledItsEvents also fills, so those it
    // took while waiting for its answer are counted as well.
    while (XCheckTypedEvent(display_, ClientMessage, &event))
        rootMessages_.push_back(event.xclient);
    Atom atom = XInternAtom(display_, type, False);
    int count = 0;
    for (const auto& message : rootMessages_)
        if (message.message_type == atom && message.window == window &&
            (!data0 || message.data.l[0] == *data0))
            ++count;
    return count;
}

// Reads the screen itself, so whatever covers a window is in the picture. The rectangle must lie
// within the screen: otherwise the server reports BadMatch, and the error handler ends the process
// before the exception below is reached.
Screenshot XSession::Capture(int x, int y, int width, int height) const {
    Screenshot shot{x, y, width, height, {}};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, width, height,
                              AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    shot.pixels.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            shot.pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
}

// The largest difference in any one channel, from 0 to 255: 0xF0F0F0 and 0xF4F7FB differ by 4, 7
// and 11, which gives 11.
int ColorDistance(std::uint32_t a, std::uint32_t b) {
    int distance = 0;
    for (int shift : {16, 8, 0}) {
        // The channels become signed before the subtraction, since an unsigned difference below
        // zero would wrap round.
        int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        distance = std::max(distance, d);
    }
    return distance;
}

// Replaces the whole resource string on the root window, not single entries. Xlib reads it when a
// client connects, so it should be set before the client starts.
void XSession::SetResources(const std::string& resources) {
    XChangeProperty(display_, DefaultRootWindow(display_),
                    XInternAtom(display_, "RESOURCE_MANAGER", False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    int(resources.size()));
    XSync(display_, False);
}

}  // namespace e2e
