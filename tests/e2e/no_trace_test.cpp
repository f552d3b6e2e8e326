// The real client leaves no trace: a session with a fresh home, with and without a runtime folder
// and a session bus, ended by closing or by a signal, leaves nothing under HOME, TMPDIR or
// XDG_RUNTIME_DIR but the file the user saved, and the private folder it keeps meanwhile is gone
// at the end. So does a session that types Chinese through ibus, whose own files stay its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "client_fixture.h"
#include "ibus_daemon.h"
#include "tests/support/font_configuration.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Paths = std::set<std::string>;

// Every path created below some folders while it watches, through inotify. A folder that
// appears is watched in turn, and what it holds by then counts as created too.
class CreationWatch {
public:
    explicit CreationWatch(const std::vector<fs::path>& roots)
        : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), stop_(eventfd(0, EFD_CLOEXEC)) {
        for (const auto& root : roots)
            Watch(root, false);
        reader_ = std::thread([this] { Read(); });
    }
    ~CreationWatch() { Stop(); }

    // Everything seen up to now; the watch ends.
    Paths Stop() {
        if (reader_.joinable()) {
            uint64_t one = 1;
            (void)!write(stop_, &one, sizeof one);
            reader_.join();
            close(inotify_);
            close(stop_);
        }
        std::lock_guard lock(mutex_);
        return created_;
    }
    bool Overflowed() {
        std::lock_guard lock(mutex_);
        return overflowed_;
    }

private:
    void Watch(const fs::path& folder, bool created) {
        int watch = inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        if (watch < 0)
            return;  // gone again
        folders_[watch] = folder;
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            if (created) {
                std::lock_guard lock(mutex_);
                created_.insert(entry->path());
            }
            if (entry->is_directory(error) && !entry->is_symlink(error))
                Watch(entry->path(), created);
        }
    }

    void Read() {
        pollfd fds[] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        while (true) {
            poll(fds, 2, -1);
            Drain();  // also once stopped: the events of what happened before are queued already
            if (fds[1].revents & POLLIN)
                return;
        }
    }

    void Drain() {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length;
        while ((length = read(inotify_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    std::lock_guard lock(mutex_);
                    overflowed_ = true;
                }
                if (event->mask & IN_IGNORED)
                    folders_.erase(event->wd);
                auto folder = folders_.find(event->wd);
                if (event->len == 0 || folder == folders_.end())
                    continue;
                fs::path path = folder->second / event->name;
                {
                    std::lock_guard lock(mutex_);
                    created_.insert(path);
                }
                if (event->mask & IN_ISDIR)
                    Watch(path, true);
            }
        }
    }

    int inotify_;
    int stop_;
    std::map<int, fs::path> folders_;  // the reader's own once it runs
    std::mutex mutex_;
    Paths created_;
    bool overflowed_ = false;
    std::thread reader_;
};

// What lies below `root`, at any depth.
Paths Contents(const fs::path& root) {
    Paths paths;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error))
        paths.insert(entry->path());
    return paths;
}

Paths Under(const Paths& paths, const fs::path& root) {
    Paths below;
    for (const auto& path : paths)
        if (path.starts_with(root.string() + "/"))
            below.insert(path);
    return below;
}

std::string Listing(const Paths& paths) {
    std::string text;
    for (const auto& path : paths)
        text += "\n  " + path;
    return text.empty() ? " (none)" : text;
}

// A session bus of the test's own, with no services to start: what it would start belongs to
// the desktop, not to the client.
class SessionBus {
public:
    SessionBus(const fs::path& folder, const fs::path& socket) : address_("unix:path=" + socket.string()) {
        fs::path config = folder / "session.conf";
        std::ofstream(config) << "<busconfig><type>session</type><listen>" << address_
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                 "</busconfig>\n";
        daemon_ = std::make_unique<Process>(std::vector<std::string>{
            "/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address"});
        up_ = WaitUntil([&] { return fs::exists(socket); }, 10s);
    }
    bool Up() const { return up_; }
    const std::string& Address() const { return address_; }

    // The process ids of the bus's clients.
    std::set<long> ClientPids() const {
        std::set<long> pids;
        for (const auto& line : Ask({"org.freedesktop.DBus.ListNames"}, "]")) {
            auto quote = line.find("\":");
            if (quote == std::string::npos)
                continue;
            std::string name = line.substr(quote + 1, line.rfind('"') - quote - 1);
            for (const auto& answer :
                 Ask({"org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name}, "uint32"))
                if (auto at = answer.find("uint32 "); at != std::string::npos)
                    pids.insert(std::stol(answer.substr(at + 7)));
        }
        return pids;
    }

private:
    // dbus-send's reply lines, up to the one that holds `last`.
    std::vector<std::string> Ask(std::vector<std::string> call, const std::string& last) const {
        std::vector<std::string> argv{"/usr/bin/dbus-send", "--bus=" + address_, "--print-reply",
                                      "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus"};
        argv.insert(argv.end(), call.begin(), call.end());
        Process send(argv);
        send.Wait(5s);  // it ends with the reply, or with an error for a name gone meanwhile
        send.WaitForLine([&](const std::string& line) { return line.find(last) != std::string::npos; },
                         200ms);
        return send.Lines();
    }

    std::string address_;
    std::unique_ptr<Process> daemon_;
    bool up_ = false;
};

// One page for every address on the public site's port, on both loopback addresses, in place
// of the demo portal; it keeps the paths it was asked for.
class PageServer {
public:
    PageServer(int port, std::string page) : page_(std::move(page)), stop_(eventfd(0, EFD_CLOEXEC)) {
        sockaddr_in v4{};
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Listen(AF_INET, reinterpret_cast<sockaddr*>(&v4), sizeof v4);
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        v6.sin6_addr = in6addr_loopback;
        Listen(AF_INET6, reinterpret_cast<sockaddr*>(&v6), sizeof v6);
        thread_ = std::thread([this] { Serve(); });
    }
    ~PageServer() {
        uint64_t one = 1;
        (void)!write(stop_, &one, sizeof one);
        thread_.join();
        for (int fd : listening_)
            close(fd);
        close(stop_);
    }
    bool Listening() const { return !listening_.empty(); }
    bool WaitForPath(const std::string& prefix, std::chrono::milliseconds timeout) {
        return WaitUntil([&] {
            std::lock_guard lock(mutex_);
            return std::any_of(paths_.begin(), paths_.end(),
                               [&](const std::string& path) { return path.starts_with(prefix); });
        }, timeout);
    }

private:
    void Listen(int family, sockaddr* address, socklen_t length) {
        int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (family == AF_INET6)
            setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        if (bind(fd, address, length) == 0 && listen(fd, 16) == 0)
            listening_.push_back(fd);
        else
            close(fd);  // taken, or a machine without IPv6 loopback
    }

    void Serve() {
        std::vector<pollfd> fds{{stop_, POLLIN, 0}};
        for (int fd : listening_)
            fds.push_back({fd, POLLIN, 0});
        while (poll(fds.data(), fds.size(), -1) >= 0 && !(fds[0].revents & POLLIN)) {
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN)
                    Answer(accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }

    void Answer(int fd) {
        if (fd < 0)
            return;
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string request;
        char buffer[4096];
        ssize_t n;
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               (n = read(fd, buffer, sizeof buffer)) > 0)
            request.append(buffer, n);
        std::istringstream line(request.substr(0, request.find("\r\n")));
        std::string method, path;
        line >> method >> path;
        {
            std::lock_guard lock(mutex_);
            paths_.push_back(path);
        }
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                             "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(page_.size()) + "\r\n\r\n" + page_;
        (void)!write(fd, answer.data(), answer.size());
        close(fd);
    }

    std::string page_;
    int stop_;
    std::vector<int> listening_;
    std::mutex mutex_;
    std::vector<std::string> paths_;
    std::thread thread_;
};

// A page that asks for the camera as it loads (there is none: the answer is a refusal) and then
// tells the server how it went. Asking makes the engine load GStreamer, which keeps a registry.
const std::string kCameraPage =
    "<!doctype html><html><body><p>camera</p><script>"
    "navigator.mediaDevices.getUserMedia({video: true}).then("
    "() => fetch('/asked?granted'), e => fetch('/asked?' + e.name));"
    "</script></body></html>";

enum class Run {
    FirstPages,    // start, the two first pages, nothing more
    WholeSession,  // every section, register, log in and out, pop-ups, the notice, the side panel
    NoticeUp,      // the first pages, then the right-click notice, still up at the end
    CameraPage,    // first pages that ask for the camera, from the test's own server
    Download,      // a file saved where the save dialog proposes, its window still up at the end
    DownloadCancelled,  // the large file cancelled in its window while it arrives
    ChineseThroughIbus,  // a name registered in Chinese, typed as pinyin through ibus (libpinyin)
};
enum class End { CloseBox, Sigterm, Sigint };

struct Case {
    const char* name;
    bool runtimeFolder;  // XDG_RUNTIME_DIR given
    bool sessionBus;     // with a runtime folder, the bus is its "bus" socket and no address is
                         // given; without, no bus at all: no address, no socket
    Run run;
    End end;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"WholeSessionWithoutRuntimeFolderOrBus", false, false, Run::WholeSession, End::CloseBox},
    {"WholeSessionWithBusWithoutRuntimeFolder", false, true, Run::WholeSession, End::CloseBox},
    {"WholeSessionWithRuntimeFolderWithoutBus", true, false, Run::WholeSession, End::CloseBox},
    {"WholeSessionWithRuntimeFolderAndBus", true, true, Run::WholeSession, End::CloseBox},
    {"SigtermWithoutRuntimeFolderOrBus", false, false, Run::FirstPages, End::Sigterm},
    {"SigintWithRuntimeFolderAndBus", true, true, Run::FirstPages, End::Sigint},
    {"SigtermWhileTheNoticeIsUp", true, false, Run::NoticeUp, End::Sigterm},
    {"CameraPageWithoutRuntimeFolderOrBus", false, false, Run::CameraPage, End::CloseBox},
    {"DownloadWithRuntimeFolderWithoutBus", true, false, Run::Download, End::CloseBox},
    {"CancelledDownloadWithoutRuntimeFolderOrBus", false, false, Run::DownloadCancelled,
     End::CloseBox},
    {"ChineseThroughIbusWithRuntimeFolderAndBus", true, true, Run::ChineseThroughIbus,
     End::CloseBox},
};

// What libpinyin offers first for the pinyin, and commits on Space.
constexpr char kPinyin[] = "zhongwen";
constexpr char kChineseName[] = "中文";

class NoTraceTest : public ClientTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        char scratch[] = "/tmp/tandrel-no-trace-XXXXXX";
        ASSERT_TRUE(mkdtemp(scratch));
        base_ = scratch;
        for (const char* folder : {"home", "tmp", "runtime", "bus"})
            fs::create_directory(base_ / folder);
        fs::permissions(base_ / "runtime", fs::perms::owner_all);
    }
    void TearDown() override {
        ClientTest::TearDown();
        ibus_.reset();
        bus_.reset();
        fs::remove_all(base_);
    }

    fs::path Home() const { return base_ / "home"; }
    fs::path Tmp() const { return base_ / "tmp"; }
    fs::path Runtime() const { return base_ / "runtime"; }

    // The session's environment, in the test's own process so that the bus and the client get
    // it as from a login: nothing of the machine's own XDG folders, bus or settings backend. The
    // user's font configuration is the one thing that comes along, in the fresh home's .config.
    void SetUpSession(const Case& c) {
        test_support::CopyFontConfiguration(Home() / ".config");
        for (const char* name : {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XDG_CACHE_HOME",
                                 "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                 "GSETTINGS_BACKEND", "DCONF_PROFILE"})
            unsetenv(name);
        setenv("HOME", Home().c_str(), 1);
        setenv("TMPDIR", Tmp().c_str(), 1);
        if (c.runtimeFolder)
            setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
        // With no bus at all GLib would start one through dbus-launch, which writes its address
        // under HOME; only where dbus-launch is there does the case show the client prevents it.
        if (!c.sessionBus) {
            ASSERT_TRUE(fs::exists("/usr/bin/dbus-launch")) << "no dbus-launch (dbus-x11)";
        }
        if (c.sessionBus) {
            fs::path socket = c.runtimeFolder ? Runtime() / "bus" : base_ / "bus" / "socket";
            bus_ = std::make_unique<SessionBus>(base_ / "bus", socket);
            ASSERT_TRUE(bus_->Up()) << "the session bus did not start";
            if (!c.runtimeFolder)
                setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
        }
        // On the session's bus, its files outside the session's folders.
        if (c.run == Run::ChineseThroughIbus) {
            ASSERT_TRUE(bus_) << "ibus needs the session bus";
            ibus_ = std::make_unique<IbusDaemon>(base_ / "ibus", bus_->Address());
            ASSERT_EQ(ibus_->Failure(), "");
        }
    }

    size_t Count(const std::string& request) const {
        auto requests = Requests();
        return std::count(requests.begin(), requests.end(), request);
    }
    // Clicks, or presses a key, and waits for one more of that request, then for quiet.
    void ClickFor(int x, int y, const std::string& request) {
        const size_t before = Count(request);
        ClickAt(x, y);
        ASSERT_TRUE(WaitUntil([&] { return Count(request) > before; }, 10s)) << request;
        WaitForQuiet(700ms);
    }
    void KeyFor(const char* keysym, const std::string& request) {
        const size_t before = Count(request);
        x_.Key(keysym);
        ASSERT_TRUE(WaitUntil([&] { return Count(request) > before; }, 10s)) << request;
        WaitForQuiet(700ms);
    }
    // Clicks into the page's first text field and fills it and the ones after it.
    void Fill(const std::vector<std::string>& fields) {
        ClickAt(187, 320);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                x_.Key("Tab");
            x_.Type(fields[i]);
        }
    }
    void ShowTheNotice(int x, int y) {
        ClickAt(x, y, 3);
        ASSERT_TRUE(WaitUntil([&] { return Dialogs().size() == 1; }, 5s)) << "no notice";
    }

    void RunWholeSession() {
        const std::string portal = "/chuzhong/personal/";
        ClickFor(756, 64, "GET " + portal + "reg.aspx");  // register
        Fill({"tester", "secret1", "secret1"});
        KeyFor("Return", "POST " + portal + "reg.aspx");
        ClickFor(68, 68, "GET " + portal + "login.aspx");  // log in
        Fill({"tester", "secret1"});
        KeyFor("Return", "GET " + portal + "main.aspx");  // after the accepted log-in
        ASSERT_EQ(Count("POST " + portal + "login.aspx"), 1u);
        const std::pair<int, const char*> sections[] = {
            {180, "showlist.aspx?c=208"}, {296, "upload.aspx"}, {412, "ph.aspx"},
            {524, "basic.aspx"}, {641, "mima.aspx"}};
        for (const auto& [x, page] : sections)
            ClickFor(x, 68, "GET " + portal + page);
        // The three kinds of pop-up on the resource list, each into the main pane.
        const struct {
            int x, y;
            std::string request;
        } popups[] = {{99, 394, "GET " + portal + "resource.aspx?id=1"},
                      {99, 430, "GET " + portal + "resource.aspx?id=2"},
                      {129, 468, "POST " + portal + "resource.aspx"}};
        for (const auto& popup : popups) {
            ClickFor(180, 68, "GET " + portal + "showlist.aspx?c=208");
            ClickFor(popup.x, popup.y, popup.request);
        }
        EXPECT_EQ(ClientWindows().size(), 1u) << "a pop-up opened a window";
        ShowTheNotice(360, 400);
        x_.Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return Dialogs().empty(); }, 5s)) << "the notice stayed";
        ClickAt(910, 165);  // the side panel's close tab
        std::this_thread::sleep_for(800ms);
        ClickAt(905, 132);  // and the reopen zone
        std::this_thread::sleep_for(800ms);
        ClickFor(867, 66, "GET " + portal + "loginout.aspx");  // log out
        ASSERT_TRUE(WaitForRequest("GET /company/client/res_main.aspx"));
    }

    // Registers under a Chinese name typed as pinyin and committed with Space: the name field
    // holds it, and the portal greets it.
    void RegisterInChinese() {
        const std::string portal = "/chuzhong/personal/";
        ClickFor(756, 64, "GET " + portal + "reg.aspx");
        ClickAt(187, 320);
        x_.Type(kPinyin);
        x_.Key("space");
        std::string field;  // Ctrl+A, Ctrl+C in a field copies what it holds
        EXPECT_TRUE(WaitUntil([&] { return (field = CopiedPageText()) == kChineseName; }, 5s))
            << "the name field holds \"" << field << "\"";
        x_.Key("Tab");
        x_.Type("secret1");
        x_.Key("Tab");
        x_.Type("secret1");
        KeyFor("Return", "POST " + portal + "reg.aspx");
        const std::string page = CopiedPageText();
        EXPECT_NE(page.find(std::string("注册成功！用户名：") + kChineseName), std::string::npos)
            << page;
    }

    // A file of the resource list (at `y` in the list), saved under the name and in the folder
    // (HOME) the save dialog proposes; its window is left up.
    void StartADownload(int y) {
        ClickFor(180, 68, "GET /chuzhong/personal/showlist.aspx?c=208");
        ClickAt(100, y);
        ASSERT_TRUE(WaitUntil([&] { return Shows("保存文件"); }, 10s)) << "no save dialog";
        x_.Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return Shows("下载"); }, 10s)) << "no download window";
    }
    void SaveADownload(const fs::path& saved) {
        ASSERT_NO_FATAL_FAILURE(StartADownload(548));  // the small file
        std::error_code error;
        ASSERT_TRUE(WaitUntil([&] { return fs::file_size(saved, error) == 65536; }, 10s))
            << saved.string() << " did not arrive";
    }
    // The large file, cancelled with its window's button (Escape) while it arrives.
    void CancelADownload() {
        ASSERT_NO_FATAL_FAILURE(StartADownload(570));
        auto arriving = [&] {
            for (const auto& entry : fs::directory_iterator(Home()))
                if (entry.path().filename().string().starts_with(".tandrel-"))
                    return true;
            return false;
        };
        ASSERT_TRUE(WaitUntil(arriving, 10s)) << "no part file while it arrives";
        x_.Key("Escape");
        ASSERT_TRUE(WaitUntil([&] { return !arriving(); }, 10s)) << "the part file stayed";
    }

    fs::path base_;
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<IbusDaemon> ibus_;
};

TEST_P(NoTraceTest, LeavesNothingBehind) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SetUpSession(c));
    std::unique_ptr<PageServer> pages;
    if (c.run == Run::CameraPage) {
        pages = std::make_unique<PageServer>(std::stoi(PublicPort()), kCameraPage);
        ASSERT_TRUE(pages->Listening()) << "port " << PublicPort() << " is taken";
    } else {
        ASSERT_NO_FATAL_FAILURE(StartPortal());
    }
    std::vector<fs::path> roots{Home(), Tmp()};
    if (c.runtimeFolder)
        roots.push_back(Runtime());
    std::map<fs::path, Paths> before;
    for (const auto& root : roots)
        before[root] = Contents(root);
    CreationWatch watch(roots);

    StartClient({}, ibus_ ? ibus_->ClientEnvironment() : std::vector<std::string>{});
    WaitForMainWindow();
    if (c.run == Run::CameraPage) {
        ASSERT_TRUE(pages->WaitForPath("/asked", 20s)) << "the page did not ask for the camera";
        std::this_thread::sleep_for(1000ms);
    } else {
        ASSERT_TRUE(WaitForRequest("GET /company/client/res_right.aspx", 20s));
        WaitForQuiet(800ms);
    }

    // The private folder, while the client runs: the one folder it made in TMPDIR, its own only.
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(Tmp()))
        made.push_back(entry.path());
    EXPECT_EQ(made.size(), 1u) << "in TMPDIR:" << Listing(Contents(Tmp()));
    Paths privateFolder;  // the one, or none: the session goes on to show what is left
    if (made.size() == 1) {
        privateFolder.insert(made[0]);
        EXPECT_TRUE(fs::is_directory(made[0]));
        EXPECT_EQ(fs::status(made[0]).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    if (bus_) {
        EXPECT_TRUE(bus_->ClientPids().contains(client_->Pid())) << "the client is not on the bus";
    }

    if (c.run == Run::WholeSession) {
        ASSERT_NO_FATAL_FAILURE(RunWholeSession());
    }
    if (c.run == Run::ChineseThroughIbus) {
        ASSERT_NO_FATAL_FAILURE(RegisterInChinese());
    }
    if (c.run == Run::NoticeUp) {
        ASSERT_NO_FATAL_FAILURE(ShowTheNotice(360, 400));
    }
    Paths saved;  // what the user chose to save
    if (c.run == Run::Download) {
        saved.insert(Home() / "thesis.odt");
        ASSERT_NO_FATAL_FAILURE(SaveADownload(*saved.begin()));
    }
    if (c.run == Run::DownloadCancelled) {
        ASSERT_NO_FATAL_FAILURE(CancelADownload());
    }
    switch (c.end) {
    case End::CloseBox:
        ClickAt(912, 11);
        break;
    case End::Sigterm:
        client_->Signal(SIGTERM);
        break;
    case End::Sigint:
        client_->Signal(SIGINT);
        break;
    }
    EXPECT_EQ(client_->Wait(20s), std::optional<int>(0));

    const Paths created = watch.Stop();
    EXPECT_FALSE(watch.Overflowed()) << "inotify lost events";
    for (const auto& root : roots) {
        Paths left;
        for (const auto& path : Contents(root))
            if (!before[root].contains(path) && !saved.contains(path))
                left.insert(path);
        EXPECT_TRUE(left.empty()) << "left in " << root.string() << ":" << Listing(left)
                                  << "\ncreated there during the run:"
                                  << Listing(Under(created, root));
    }
    for (const auto& path : saved)
        EXPECT_TRUE(fs::exists(path)) << path;
    // A download makes part files beside the file until it has arrived.
    if (c.run != Run::Download && c.run != Run::DownloadCancelled) {
        EXPECT_TRUE(Under(created, Home()).empty())
            << "created in HOME during the run:" << Listing(Under(created, Home()));
    }
    Paths madeInTmp;
    for (const auto& path : Under(created, Tmp()))
        if (fs::path(path).parent_path() == Tmp())
            madeInTmp.insert(path);
    EXPECT_EQ(madeInTmp, privateFolder)
        << "created in TMPDIR during the run:" << Listing(Under(created, Tmp()));
    for (const auto& folder : privateFolder)
        EXPECT_FALSE(fs::exists(folder)) << folder;
}

INSTANTIATE_TEST_SUITE_P(Sessions, NoTraceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
