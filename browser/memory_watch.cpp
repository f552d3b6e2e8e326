// The web process's memory, watched from outside it.
#include "browser/memory_watch.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "browser/engine_processes.h"
#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// Resident size in MB, from the second field of statm (pages); 0 when it cannot be read.
unsigned long ResidentMb(const std::string& procRoot, pid_t pid) {
    std::istringstream statm(ReadProcFile(ProcPath(procRoot, pid, "statm")));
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
    return ProcessesBelow(procRoot, ancestor, kWebProcessName);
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
