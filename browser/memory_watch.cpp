// The web process's memory, watched from outside it.
#include "browser/memory_watch.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// The engine's web process as /proc names it (the kernel keeps 15 characters of a name).
constexpr const char* kWebProcessName = "WebKitWebProces";

// A small file of /proc, whole; "" when it cannot be read (the process has gone).
std::string Read(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[4096];
    ssize_t size = read(fd, buffer, sizeof buffer);
    close(fd);
    return size > 0 ? std::string(buffer, size) : std::string();
}

std::string ProcPath(const std::string& procRoot, pid_t pid, const std::string& rest) {
    return procRoot + "/" + std::to_string(pid) + "/" + rest;
}

bool IsWebProcess(const std::string& procRoot, pid_t pid) {
    return Read(ProcPath(procRoot, pid, "comm")) == std::string(kWebProcessName) + "\n";
}

// The web processes below `pid`, found through each of its threads' children. A web process's
// own children are not looked into: it starts none that matter here.
void Walk(const std::string& procRoot, pid_t pid, std::vector<pid_t>& web) {
    GDir* tasks = g_dir_open(ProcPath(procRoot, pid, "task").c_str(), 0, nullptr);
    if (!tasks)
        return;  // it ended meanwhile
    std::vector<pid_t> children;
    while (const char* task = g_dir_read_name(tasks)) {
        std::istringstream list(Read(ProcPath(procRoot, pid, std::string("task/") + task +
                                                                  "/children")));
        for (pid_t child; list >> child;)
            children.push_back(child);
    }
    g_dir_close(tasks);
    for (pid_t child : children) {
        if (IsWebProcess(procRoot, child))
            web.push_back(child);
        else
            Walk(procRoot, child, web);
    }
}

// Resident size in MB, from the second field of statm (pages); 0 when it cannot be read.
unsigned long ResidentMb(const std::string& procRoot, pid_t pid) {
    std::istringstream statm(Read(ProcPath(procRoot, pid, "statm")));
    unsigned long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

std::vector<pid_t> watched;                      // the web processes of the last walk
unsigned looksSinceWalk = kMemoryWatchLooksPerWalk;  // the first look walks
bool endedForMemory = false;

gboolean Look(gpointer) {
    if (++looksSinceWalk >= kMemoryWatchLooksPerWalk) {
        looksSinceWalk = 0;
        std::vector<pid_t> now = WebProcessesBelow("/proc", getpid());
        for (pid_t pid : now)
            if (std::find(watched.begin(), watched.end(), pid) == watched.end())
                endedForMemory = false;  // one started since: a later end is not the watch's
        watched = std::move(now);
    }
    for (pid_t pid : ProcessesOver("/proc", watched, kWebProcessCeilingMb)) {
        std::fprintf(stderr, "tandrel: a page took its web process over %u MB; it is ended\n",
                     kWebProcessCeilingMb);
        endedForMemory = true;
        kill(pid, SIGKILL);  // the engine cannot end it in time by asking it
        std::erase(watched, pid);
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

std::vector<pid_t> WebProcessesBelow(const std::string& procRoot, pid_t ancestor) {
    std::vector<pid_t> web;
    Walk(procRoot, ancestor, web);
    return web;
}

std::vector<pid_t> ProcessesOver(const std::string& procRoot, const std::vector<pid_t>& processes,
                                 unsigned ceilingMb) {
    std::vector<pid_t> over;
    for (pid_t pid : processes)
        if (ResidentMb(procRoot, pid) > ceilingMb)
            over.push_back(pid);
    return over;
}

void WatchWebProcessMemory() {
    static bool watching = false;
    if (std::exchange(watching, true))
        return;
    g_timeout_add(kMemoryWatchIntervalMs, tk::Guarded<&Look, G_SOURCE_CONTINUE>, nullptr);
}

bool WebProcessEndedForMemory() {
    return endedForMemory;
}

}  // namespace browser
