// The web process's memory, watched from outside it.
#include "browser/memory_watch.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <utility>
#include <sstream>

#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// The engine's web process as /proc names it (the kernel keeps 15 characters of a name).
constexpr const char* kWebProcessName = "WebKitWebProces";

std::string ReadLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Every process below `pid`, children first found by each of its threads.
void Below(const std::string& procRoot, pid_t pid, std::vector<pid_t>& found) {
    GDir* tasks = g_dir_open((procRoot + "/" + std::to_string(pid) + "/task").c_str(), 0, nullptr);
    if (!tasks)
        return;  // it ended meanwhile
    std::vector<pid_t> children;
    while (const char* task = g_dir_read_name(tasks)) {
        std::istringstream list(
            ReadLine(procRoot + "/" + std::to_string(pid) + "/task/" + task + "/children"));
        for (pid_t child; list >> child;)
            children.push_back(child);
    }
    g_dir_close(tasks);
    for (pid_t child : children) {
        found.push_back(child);
        Below(procRoot, child, found);
    }
}

// Resident size in MB, from the second field of statm (pages); 0 when it cannot be read.
unsigned long ResidentMb(const std::string& procRoot, pid_t pid) {
    std::istringstream statm(ReadLine(procRoot + "/" + std::to_string(pid) + "/statm"));
    unsigned long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

std::set<pid_t> seen;  // the web processes of the last look
bool endedForMemory = false;

gboolean Look(gpointer) {
    std::vector<pid_t> running = WebProcessesBelow("/proc", getpid());
    for (pid_t pid : running)
        if (!seen.count(pid))
            endedForMemory = false;  // one started since: a later end is not the watch's
    seen = std::set<pid_t>(running.begin(), running.end());
    for (pid_t pid : WebProcessesOver("/proc", getpid(), kWebProcessCeilingMb)) {
        std::fprintf(stderr, "tandrel: a page took its web process over %u MB; it is ended\n",
                     kWebProcessCeilingMb);
        endedForMemory = true;
        kill(pid, SIGKILL);  // a process the engine cannot end in time by asking it
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

std::vector<pid_t> WebProcessesBelow(const std::string& procRoot, pid_t ancestor) {
    std::vector<pid_t> below, web;
    Below(procRoot, ancestor, below);
    for (pid_t pid : below)
        if (ReadLine(procRoot + "/" + std::to_string(pid) + "/comm") == kWebProcessName)
            web.push_back(pid);
    return web;
}

std::vector<pid_t> WebProcessesOver(const std::string& procRoot, pid_t ancestor,
                                    unsigned ceilingMb) {
    std::vector<pid_t> over;
    for (pid_t pid : WebProcessesBelow(procRoot, ancestor))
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
