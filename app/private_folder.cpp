// The private folder: made at start with the environment pointed at it, removed at the end.
#include "app/private_folder.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <glib.h>

namespace app {

namespace {

// How long the end waits for the engine's processes: they take about a tenth of a second once
// its views and context are gone. One that an object of the engine still alive holds ends with
// this process instead.
constexpr gint64 kHelpersGrace = G_TIME_SPAN_SECOND;

struct Folders {
    std::string own;          // the private folder; empty when none was made
    std::string userRuntime;  // the user's XDG_RUNTIME_DIR, when it was set
    bool madeFlatpakFolder = false;  // whether the engine's folders there are ours to remove
    bool madeWebkitFolder = false;
};
Folders folders;

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// What GLib and libdbus take for the session bus when no address is given.
bool IsOwnSocket(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == geteuid();
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;  // go on: remove what can be removed
}

void RemoveTree(const std::string& path) {
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Children still running, or ended and not yet reaped by GLib.
bool HelpersRunning() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Waits at most `timeout` for them to end. The loop lets the engine close its connections.
void WaitForHelpers(gint64 timeout) {
    const gint64 deadline = g_get_monotonic_time() + timeout;
    while (HelpersRunning() && g_get_monotonic_time() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        g_usleep(10 * 1000);
    }
}

// The engine's sandbox records each web process in the runtime folder for the desktop portal,
// as webkit-PID-N, and never removes the record.
void RemoveEngineRecords(const std::string& runtime) {
    const std::string flatpak = runtime + "/.flatpak";
    const std::string ours = "webkit-" + std::to_string(getpid()) + "-";
    if (DIR* dir = opendir(flatpak.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (g_str_has_prefix(entry->d_name, ours.c_str()))
                RemoveTree(flatpak + "/" + entry->d_name);
        }
        closedir(dir);
    }
    // Only when they came with this run and nobody else has put anything in them since.
    if (folders.madeFlatpakFolder)
        rmdir(flatpak.c_str());
    if (folders.madeWebkitFolder)
        rmdir((runtime + "/webkitgtk").c_str());
}

// The folder and this process's records; at the end, and once more at exit for what a process of
// the engine still running by then has put there.
void RemoveNow() {
    if (!folders.own.empty())
        RemoveTree(folders.own);
    if (!folders.userRuntime.empty())
        RemoveEngineRecords(folders.userRuntime);
}

}  // namespace

bool MakePrivateFolder(std::string& why) {
    // As g_get_tmp_dir() would find it; GLib must not be asked, it keeps the first answer.
    const char* tmp = g_getenv("TMPDIR");
    const std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string folder = base + "/tandrel-XXXXXX";
    if (!mkdtemp(folder.data())) {  // mode 0700
        why = "cannot make a private folder in " + base + ": " + g_strerror(errno);
        return false;
    }
    folders.own = folder;
    const std::string tmpFolder = folder + "/tmp";
    if (mkdir(tmpFolder.c_str(), 0700) != 0) {
        why = "cannot make " + tmpFolder + ": " + g_strerror(errno);
        RemoveNow();
        return false;
    }
    // Temporary files and caches, this process's and the engine's: the client keeps none between
    // runs (GStreamer's registry, made when a page asks for the camera, among them).
    g_setenv("TMPDIR", tmpFolder.c_str(), TRUE);
    g_setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), TRUE);

    // A runtime folder that is set is the user's: the display's socket and the session bus live
    // there, so it stays. Without one, the private folder gives one.
    std::string runtime;
    if (const char* set = g_getenv("XDG_RUNTIME_DIR"); set && *set) {
        runtime = folders.userRuntime = set;
        folders.madeFlatpakFolder = !Exists(runtime + "/.flatpak");
        folders.madeWebkitFolder = !Exists(runtime + "/webkitgtk");
    } else {
        runtime = folder + "/runtime";
        if (mkdir(runtime.c_str(), 0700) != 0) {
            why = "cannot make " + runtime + ": " + g_strerror(errno);
            RemoveNow();
            return false;
        }
        g_setenv("XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
    }

    // Without a session bus GLib and libdbus would start one through dbus-launch, which writes
    // its address under ~/.dbus and outlives us. Any address but autolaunch: stops that.
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    const bool busGiven = address && *address;
    const bool busInRuntime = !folders.userRuntime.empty() && IsOwnSocket(runtime + "/bus");
    if (!busGiven && !busInRuntime)
        g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);

    // Reading settings through dconf makes dconf's flag file in the runtime folder. Where the
    // session has none, dconf is not in use and there are no live desktop settings to follow:
    // settings stay in memory. Where it is, the desktop's settings (its proxy among them) are
    // read as usual.
    if (!g_getenv("GSETTINGS_BACKEND") && !Exists(runtime + "/dconf/user"))
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);

    std::atexit(RemoveNow);
    return true;
}

void RemovePrivateFolder() {
    if (folders.own.empty())
        return;
    // The engine's processes end once its views and context are gone; until then they may
    // still write into the folder.
    WaitForHelpers(kHelpersGrace);
    RemoveNow();
}

}  // namespace app
