// Starting and ending the test's own ibus-daemon.
#include "ibus_daemon.h"

#include <fstream>
#include <utility>

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr char kDaemon[] = "/usr/bin/ibus-daemon";
constexpr char kTool[] = "/usr/bin/ibus";
// The settings component that keeps them in memory: libpinyin asks for one as it starts, and
// ends when there is none. (ibus's dconf one would need dconf's service on the bus.)
constexpr char kMemoryConfig[] = "/usr/libexec/ibus-memconf";
constexpr char kEngine[] = "libpinyin";

// GTK 3's input-method module for ibus, in the library folder of any architecture.
bool GtkModuleInstalled() {
    std::error_code error;
    for (fs::directory_iterator entry("/usr/lib", error), end; !error && entry != end;
         entry.increment(error))
        if (fs::exists(entry->path() / "gtk-3.0/3.0.0/immodules/im-ibus.so"))
            return true;
    return false;
}

// The IBUS_ADDRESS line of the daemon's address file, or nothing yet.
std::string AddressIn(const fs::path& file) {
    std::ifstream in(file);
    constexpr std::string_view kKey = "IBUS_ADDRESS=";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(kKey))
            return line.substr(kKey.size());
    return {};
}

}  // namespace

IbusDaemon::IbusDaemon(const fs::path& folder, std::string busAddress)
    : folder_(folder), busAddress_(std::move(busAddress)) {
    if (!fs::exists(kDaemon) || !fs::exists(kTool) || !fs::exists(kMemoryConfig)) {
        failure_ = "no ibus-daemon, ibus or ibus-memconf (ibus)";
        return;
    }
    if (!GtkModuleInstalled()) {
        failure_ = "no GTK 3 module for ibus (ibus-gtk3)";
        return;
    }
    for (const char* name : {"home", "runtime", "tmp"})
        fs::create_directories(folder_ / name);
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    // No panel and no emoji window: the engine and its settings alone.
    daemon_ = std::make_unique<Process>(
        std::vector<std::string>{kDaemon, "--panel=disable", "--emoji-extension=disable",
                                 std::string("--config=") + kMemoryConfig, "--cache=none"},
        Environment());
    // It writes its address once it listens.
    std::string address;
    WaitUntil([&] { return !(address = AddressIn(AddressFile())).empty() || !daemon_->Running(); },
              10s);
    if (address.empty()) {
        failure_ = "ibus-daemon did not start";
        return;
    }
    if (!WaitUntil([&] { return ConfigUp(address); }, 10s)) {
        failure_ = "ibus-daemon's settings component did not start";
        return;
    }
    // The daemon answers once the engine runs. The tool then ends with code 1 all the same: it
    // has no keyboard layout to set for one whose layout is "default".
    Process(std::vector<std::string>{kTool, "engine", kEngine}, Environment()).Wait(20s);
    Process engine(std::vector<std::string>{kTool, "engine"}, Environment());
    engine.Wait(5s);
    if (!engine.WaitForLine([](const std::string& line) { return line == kEngine; }, 2s))
        failure_ = std::string("ibus-daemon's engine is not ") + kEngine;
}

IbusDaemon::~IbusDaemon() {
    if (daemon_ && daemon_->Running()) {
        Process(std::vector<std::string>{kTool, "exit"}, Environment()).Wait(5s);
        daemon_->Wait(5s);
    }
}

std::vector<std::string> IbusDaemon::ClientEnvironment() const {
    return {"GTK_IM_MODULE=ibus", "IBUS_ADDRESS_FILE=" + AddressFile().string(), "IBUS_ADDRESS"};
}

fs::path IbusDaemon::AddressFile() const {
    return folder_ / "address";
}

std::vector<std::string> IbusDaemon::Environment() const {
    const fs::path home = folder_ / "home";
    return {"HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string(),
            "XDG_STATE_HOME=" + (home / ".local/state").string(),
            "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
            "TMPDIR=" + (folder_ / "tmp").string(),
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
            "IBUS_ADDRESS_FILE=" + AddressFile().string(),
            "IBUS_ADDRESS",
            // The tool's GSettings, in memory too.
            "GSETTINGS_BACKEND=memory"};
}

bool IbusDaemon::ConfigUp(const std::string& address) const {
    Process ask({"/usr/bin/dbus-send", "--bus=" + address, "--print-reply",
                 "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.IBus.Config"});
    ask.Wait(5s);
    return ask
        .WaitForLine([](const std::string& line) { return line.find("boolean true") !=
                                                           std::string::npos; }, 200ms)
        .has_value();
}

}  // namespace e2e
