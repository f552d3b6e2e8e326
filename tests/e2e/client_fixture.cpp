// The end-to-end fixture: starting the portal and the client, finding the window, driving it.
#include "client_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <string_view>

#include "host_settings.h"

namespace e2e {

namespace {

std::string PortOf(std::string_view host) {
    auto colon = host.rfind(':');
    return colon == std::string_view::npos ? "80" : std::string(host.substr(colon + 1));
}

// True when something accepts connections on that loopback port.
bool Listening(const std::string& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// The start of the portal's line for a page's load report.
constexpr char kLoadReport[] = "POST /__loaded?page=";

// "GET /path?query" -> "/path?query"
std::string TargetOf(const std::string& request) {
    return request.substr(request.find(' ') + 1);
}

}  // namespace

std::string ClientTest::LoadReport(const std::string& target) {
    std::string report = kLoadReport;
    for (unsigned char c : target) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            report += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            report += hex;
        }
    }
    return report;
}

std::string ClientTest::ClientBinary() { return TANDREL_CLIENT_BINARY; }
std::string ClientTest::PortalPort() { return PortOf(app::kPortalServerHost); }
std::string ClientTest::PublicPort() { return PortOf(app::kPublicSiteHost); }

bool OnWayland() {
    return std::getenv("TANDREL_TEST_WAYLAND") != nullptr;
}

bool OnXWayland() {
    return std::getenv("TANDREL_TEST_XWAYLAND") != nullptr;
}

bool OnCompositor() {
    return OnWayland() || OnXWayland();
}

namespace {

// The compositor's background, where no window is (scripts/with-display's weston.ini).
constexpr std::uint32_t kCompositorBackground = 0x202020;

// Under weston, the client's windows are not on the test's X server: the window is the block of
// the screen that is not background, at least a row and a column of it wide (the pointer is
// smaller). The shadow weston draws around an X window is darker than the background.
std::optional<WindowInfo> WindowOnScreen(const XSession& x) {
    const Screenshot shot = x.Capture(0, 0, x.ScreenWidth(), x.ScreenHeight());
    constexpr int kAtLeast = 200;
    auto background = [](std::uint32_t pixel) {
        std::uint32_t red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        return red == green && green == blue && red <= (kCompositorBackground & 0xFF);
    };
    std::vector<int> rows(shot.height), columns(shot.width);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!background(shot.pixels[y * shot.width + x])) {
                ++rows[y];
                ++columns[x];
            }
    auto span = [](const std::vector<int>& counts) -> std::optional<std::pair<int, int>> {
        int first = -1, last = -1;
        for (int i = 0; i < int(counts.size()); ++i)
            if (counts[i] >= kAtLeast) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            return std::nullopt;
        return std::pair{first, last};
    };
    auto vertical = span(rows);
    auto horizontal = span(columns);
    if (!vertical || !horizontal)
        return std::nullopt;
    WindowInfo window;
    window.title = kApplicationTitle;
    window.x = horizontal->first;
    window.y = vertical->first;
    window.width = horizontal->second - horizontal->first + 1;
    window.height = vertical->second - vertical->first + 1;
    window.viewable = true;
    return window;
}

// The face of GTK's default theme's windows, which the notice has and the main window does not.
constexpr std::uint32_t kDialogFace = 0xF6F5F4;

}  // namespace

std::optional<WindowInfo> ColorOnScreen(const XSession& x, std::uint32_t color, int minimum) {
    const Screenshot shot = x.Capture(0, 0, x.ScreenWidth(), x.ScreenHeight());
    int count = 0, left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.pixels[y * shot.width + x] == color) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (count < minimum)
        return std::nullopt;
    WindowInfo block;
    block.x = left;
    block.y = top;
    block.width = right - left + 1;
    block.height = bottom - top + 1;
    block.viewable = true;
    return block;
}

void ClientTest::SetUp() {
    if (OnWayland())
        return;
    ASSERT_TRUE(Windows().WindowManagerRunning()) << "end-to-end tests run under a window manager";
    if (OnCompositor())
        return;  // input reaches Xwayland's clients through weston, which nothing can ask
    // Each input action waits until the client has handled it: first the window manager, which
    // holds a press on the client's window until it has seen it, then the client. A client that
    // is gone or busy past the bound is left to the test's own checks.
    x_.SetSettle([this] {
        if (!client_ || window_.id == 0)
            return std::this_thread::sleep_for(30ms);
        x_.WindowManagerHasCaughtUp(1s);
        x_.ClientHasHandledItsEvents(window_.id, 1s, [this] { return !client_->Running(); });
    });
}

void ClientTest::RefreshWindow() {
    if (!OnCompositor()) {
        window_ = x_.Describe(window_.id);
        return;
    }
    if (auto found = WindowOnScreen(x_)) {
        found->id = window_.id;  // Xwayland's window, which stays the same
        found->pid = window_.pid;
        window_ = *found;
    } else
        window_.viewable = false;
}

void ClientTest::TearDown() {
    client_.reset();
    portal_.reset();
    if (trace_)
        std::remove(trace_->Path().c_str());
}

namespace {

// The quoted first argument of a traced request: set_title("...").
std::string QuotedArgument(const std::string& call) {
    auto open = call.find("(\"");
    auto close = call.rfind("\")");
    if (open == std::string::npos || close == std::string::npos || close < open + 2)
        return {};
    return call.substr(open + 2, close - open - 2);
}

// "xdg_surface@23.get_toplevel(new id xdg_toplevel@24)" -> "xdg_toplevel@24"
std::string NewObject(const std::string& call, const std::string& interface) {
    auto at = call.find("new id " + interface + "@");
    if (at == std::string::npos)
        return {};
    at += 7;
    auto end = call.find_first_of(",)", at);
    return call.substr(at, end - at);
}

}  // namespace

void WaylandTrace::Read() {
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file)
        return;
    std::fseek(file, offset_, SEEK_SET);
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        pending_.append(buffer, n);
        offset_ += static_cast<long>(n);
    }
    std::fclose(file);
    size_t start = 0, end;
    while ((end = pending_.find('\n', start)) != std::string::npos) {
        std::string line = pending_.substr(start, end - start);
        start = end + 1;
        // Requests are the lines with an arrow: "[1234.567]  -> object@id.request(args)".
        auto arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        std::string call = line.substr(arrow + 4);
        auto dot = call.find('.');
        auto paren = call.find('(');
        if (dot == std::string::npos || paren == std::string::npos || paren < dot)
            continue;
        std::string object = call.substr(0, dot);
        std::string request = call.substr(dot + 1, paren - dot - 1);
        requests_.push_back(object.substr(0, object.find('@')) + "." + request);
        auto toplevel = std::find_if(toplevels_.begin(), toplevels_.end(),
                                     [&](const WaylandToplevel& t) { return t.object == object; });
        if (request == "get_toplevel") {
            if (auto made = NewObject(call, "xdg_toplevel"); !made.empty())
                toplevels_.push_back({made, {}, {}, {}});
        } else if (request == "get_popup") {
            if (auto made = NewObject(call, "xdg_popup"); !made.empty())
                popups_.push_back(made);
        } else if (request == "destroy") {
            if (toplevel != toplevels_.end())
                toplevels_.erase(toplevel);
            std::erase(popups_, object);
        } else if (toplevel != toplevels_.end()) {
            if (request == "set_title")
                toplevel->title = QuotedArgument(call);
            else if (request == "set_app_id")
                toplevel->appId = QuotedArgument(call);
            else if (request == "set_parent") {
                std::string argument = call.substr(paren + 1, call.rfind(')') - paren - 1);
                toplevel->parent = argument == "nil" ? std::string() : argument;
            }
        }
    }
    pending_.erase(0, start);
}

std::vector<WaylandToplevel> WaylandTrace::Toplevels() {
    Read();
    return toplevels_;
}

size_t WaylandTrace::Popups() {
    Read();
    return popups_.size();
}

size_t WaylandTrace::Requests(const std::string& interfaceAndRequest) {
    Read();
    return std::count(requests_.begin(), requests_.end(), interfaceAndRequest);
}

size_t ClientTest::PopupCount() const {
    return trace_ ? trace_->Popups() : Windows().PopupWindows().size();
}

void ClientTest::StartPortal(const std::vector<std::string>& extraOptions) {
    std::vector<std::string> argv{TANDREL_PORTAL_BINARY, "--portal-port", PortalPort(),
                                  "--public-port", PublicPort(), "--load-beacon"};
    argv.insert(argv.end(), extraOptions.begin(), extraOptions.end());
    redirects_.clear();
    for (size_t i = 0; i + 1 < extraOptions.size(); ++i)
        if (extraOptions[i] == "--redirect")
            redirects_.push_back(extraOptions[i + 1]);
    portal_ = std::make_unique<Process>(argv);
    ASSERT_TRUE(WaitUntil([&] { return Listening(PortalPort()) && Listening(PublicPort()); }, 10s))
        << "the demo portal did not start";
    // A portal left over from elsewhere would answer in its place: ours must be the one.
    ASSERT_FALSE(portal_->Wait(300ms).has_value())
        << "the demo portal ended at once: are ports " << PortalPort() << " and " << PublicPort()
        << " taken?";
}

void ClientTest::StartClient(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
    std::vector<std::string> argv{TANDREL_CLIENT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = environment;
    std::string errorFile;
    if (OnWayland()) {
        variables.insert(variables.begin(), "DISPLAY");  // the Wayland display only
        // What the client tells the compositor, which the test cannot ask the compositor for.
        variables.insert(variables.begin(), "WAYLAND_DEBUG=client");
        if (!trace_) {
            char path[] = "/tmp/tandrel-e2e-trace-XXXXXX";
            int fd = mkstemp(path);
            if (fd >= 0)
                close(fd);
            trace_ = std::make_unique<WaylandTrace>(path);
        } else {
            trace_ = std::make_unique<WaylandTrace>(trace_->Path());
        }
        errorFile = trace_->Path();
    }
    if (OnXWayland()) {
        // X11 through Xwayland only.
        variables.insert(variables.begin(),
                         {std::string("DISPLAY=") + std::getenv("TANDREL_TEST_XWAYLAND_DISPLAY"),
                          "GDK_BACKEND=x11", "WAYLAND_DISPLAY"});
    }
    client_ = std::make_unique<Process>(argv, variables, false, errorFile);
}

void ClientTest::StartWithFirstPages(const std::vector<std::string>& portalOptions) {
    StartPortal(portalOptions);
    if (HasFatalFailure())
        return;
    StartClient();
    WaitForFirstPages();
}

void ClientTest::WaitForFirstPages() {
    WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest("GET /company/client/res_right.aspx", 20s));
    for (std::string page : {"/company/client/res_main.aspx?c=208",
                             "/company/client/res_right.aspx"}) {
        // A redirect of the page's path, with any query, loads its target in its place.
        const std::string path = page.substr(0, page.find('?'));
        for (const std::string& redirect : redirects_)
            if (redirect.starts_with(path + "="))
                page = redirect.substr(path.size() + 1);
        ASSERT_TRUE(WaitForLoad(page, 0, 20s)) << page << " did not load";
    }
    // A compositor may still move a window it has shown (weston places Xwayland's windows
    // itself, a moment after they appear, and tells no one): the place is read again once the
    // pages are in and the portal has been quiet for a while.
    if (OnXWayland())
        WaitForQuiet(800ms);
    RefreshWindow();
}

std::vector<WindowInfo> ClientTest::ClientWindows() const {
    std::vector<WindowInfo> ours;
    if (trace_) {
        for (const auto& toplevel : trace_->Toplevels()) {
            WindowInfo window;
            window.title = toplevel.title;
            window.viewable = true;
            window.pid = client_ ? client_->Pid() : 0;
            ours.push_back(window);
        }
        return ours;
    }
    for (const auto& window : Windows().ClientWindows())
        if (client_ && window.pid == client_->Pid())
            ours.push_back(window);
    return ours;
}

std::vector<WindowInfo> ClientTest::Dialogs() const {
    std::vector<WindowInfo> dialogs;
    if (OnWayland()) {
        // A dialog's face, more of it than a few rows of text and a button.
        if (auto dialog = ColorOnScreen(x_, kDialogFace, 5000))
            dialogs.push_back(*dialog);
        return dialogs;
    }
    for (const auto& window : ClientWindows())
        if (window.id != window_.id && window.viewable)
            dialogs.push_back(window);
    return dialogs;
}

bool ClientTest::DialogOnScreen() const {
    return ColorOnScreen(x_, kDialogFace, 5000).has_value();
}

bool ClientTest::Shows(const std::string& title) const {
    auto windows = ClientWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const WindowInfo& window) {
        return window.title == title && window.viewable;
    });
}

WindowInfo ClientTest::WaitForMainWindow(bool viewable) {
    WindowInfo found;
    // The client's X window of that title (shown, if asked), into `found`.
    auto findX = [&](bool shown) {
        for (const auto& window : ClientWindows())
            if (window.title == kApplicationTitle && (!shown || window.viewable)) {
                found = window;
                return true;
            }
        return false;
    };
    if (OnXWayland() && !viewable) {
        // Not on the screen: Xwayland's window alone.
        bool ok = WaitUntil([&] { return findX(false); }, 15s);
        EXPECT_TRUE(ok) << "the main window did not appear";
        window_ = found;
        return found;
    }
    if (OnCompositor()) {
        // Shown whole: at least the window's size (more when maximised), and the same on two
        // looks in a row.
        std::optional<WindowInfo> last;
        bool ok = WaitUntil([&] {
            auto now = WindowOnScreen(x_);
            bool steady = now && last && now->x == last->x && now->y == last->y &&
                          now->width == last->width && now->height == last->height &&
                          now->width >= kOuterWidth && now->height >= kOuterHeight;
            last = now;
            return steady;
        }, 15s);
        EXPECT_TRUE(ok) << "the main window did not appear";
        if (ok) {
            found = *last;
            found.pid = client_ ? client_->Pid() : 0;
        }
        if (ok && OnXWayland()) {
            // Its X window, for what the tests read there; its place is the screen's.
            WaitUntil([&] {
                for (const auto& window : ClientWindows())
                    if (window.title == kApplicationTitle && window.viewable)
                        found.id = window.id;
                return found.id != 0;
            }, 5s);
            EXPECT_NE(found.id, 0u) << "no X window of the client's on Xwayland";
        }
        window_ = found;
        return found;
    }
    bool ok = WaitUntil([&] { return findX(viewable); }, 15s);
    EXPECT_TRUE(ok) << "the main window did not appear";
    window_ = found;
    return found;
}

const std::vector<ZoneClick> kSectionZoneClicks = {
    {"b1", 68, 68, {"GET /chuzhong/personal/login.aspx"}},
    {"b2", 180, 68, {"GET /chuzhong/personal/showlist.aspx?c=208"}},
    {"b3", 296, 68, {"GET /chuzhong/personal/upload.aspx"}},
    {"b4", 412, 68, {"GET /chuzhong/personal/ph.aspx"}},
    {"b5", 524, 68, {"GET /chuzhong/personal/basic.aspx"}},
    {"b6", 641, 68, {"GET /chuzhong/personal/mima.aspx"}},
    {"b7", 756, 64, {"GET /chuzhong/personal/reg.aspx"}},
    {"b8", 867, 66, {"GET /chuzhong/personal/loginout.aspx", "GET /company/client/res_main.aspx"}},
};

void ClientTest::ExpectClickRequests(const ZoneClick& zone) {
    const size_t before = Requests().size();
    std::vector<size_t> loadsBefore;
    for (const auto& request : zone.requests)
        loadsBefore.push_back(Loads(TargetOf(request)));
    ClickAt(zone.x, zone.y);
    // Counted from the click: an earlier load of the same page is not this one. Whatever the
    // click asks for comes before its pages have loaded.
    for (size_t i = 0; i < zone.requests.size(); ++i)
        EXPECT_TRUE(WaitForLoad(TargetOf(zone.requests[i]), loadsBefore[i]))
            << zone.name << ": " << zone.requests[i];
    auto requests = Requests();
    std::vector<std::string> added(requests.begin() + before, requests.end());
    std::sort(added.begin(), added.end());
    auto expected = zone.requests;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(added, expected) << zone.name;
}

std::vector<std::string> ClientTest::RequestsAndLoads() const {
    std::vector<std::string> requests;
    for (const auto& line : portal_->Lines()) {
        // "GET 8611 /path" -> "GET /path"
        auto first = line.find(' ');
        auto second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        requests.push_back(line.substr(0, first) + line.substr(second));
    }
    return requests;
}

std::vector<std::string> ClientTest::Requests() const {
    std::vector<std::string> requests = RequestsAndLoads();
    std::erase_if(requests, [](const std::string& request) {
        return request.starts_with(kLoadReport);
    });
    return requests;
}

size_t ClientTest::Loads(const std::string& target) const {
    const std::string report = LoadReport(target);
    auto requests = RequestsAndLoads();
    return std::count(requests.begin(), requests.end(), report);
}

bool ClientTest::WaitForLoad(const std::string& target, size_t after,
                             std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return Loads(target) > after; }, timeout);
}

void ClientTest::ClickAndWaitForLoad(int clientX, int clientY, const std::string& target) {
    const size_t before = Loads(target);
    ClickAt(clientX, clientY);
    EXPECT_TRUE(WaitForRequest("GET " + target)) << "no request for " << target;
    ASSERT_TRUE(WaitForLoad(target, before)) << target << " did not load";
}

bool ClientTest::WaitForRequest(const std::string& methodAndPath,
                                std::chrono::milliseconds timeout) {
    return WaitUntil([&] {
        auto requests = RequestsAndLoads();  // a load report may be waited for too
        return std::find(requests.begin(), requests.end(), methodAndPath) != requests.end();
    }, timeout);
}

void ClientTest::WaitForQuiet(std::chrono::milliseconds quiet) {
    size_t seen = portal_->Lines().size();
    auto lastChange = Clock::now();
    while (Clock::now() - lastChange < quiet) {
        std::this_thread::sleep_for(50ms);
        size_t now = portal_->Lines().size();
        if (now != seen) {
            seen = now;
            lastChange = Clock::now();
        }
    }
}

void ClientTest::ClickAt(int clientX, int clientY, unsigned button) {
    x_.Click(button, ScreenX(clientX), ScreenY(clientY));
}

std::string ClientTest::CopiedPageText() {
    if (!OnWayland())
        Windows().ForgetClipboard();  // what is read is this copy, once it has been made
    x_.Chord({"Control_L"}, "a");
    x_.Chord({"Control_L"}, "c");
    if (!OnWayland())
        return Windows().ClipboardText();
    // The Wayland clipboard, which weston does not share with its X server: wl-paste reads it
    // as a client of the compositor's, through a window of its own for the moment it takes.
    std::string text;
    if (std::FILE* paste = popen("timeout 5 wl-paste --no-newline --type 'text/plain;charset=utf-8'"
                                 " 2>/dev/null", "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, paste)) > 0)
            text.append(buffer, n);
        pclose(paste);
    }
    return text;
}

std::string ClientTest::MainPaneText() {
    ClickAt(400, 560);
    return CopiedPageText();
}

void ClientTest::HoverAt(int clientX, int clientY) {
    x_.MovePointer(ScreenX(clientX), ScreenY(clientY));
}

Screenshot ClientTest::CaptureWindow() const {
    return x_.Capture(window_.x, window_.y, window_.width, window_.height);
}

}  // namespace e2e
