// The web process's memory, watched from outside it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace browser {

// The engine checks the web process against its memory limit on that process's own main loop,
// which a huge or endless page keeps busy: it then ends the process tens of seconds late and
// gigabytes over. The watch reads the resident size of this process's web processes four times
// a second, here, where no page can hold it back, and ends one that is over the ceiling. The
// panes hear of it as of any other end of their process. Which processes are web processes
// below this one is looked up every two seconds only, as that walks every thread's children.
constexpr unsigned kWebProcessCeilingMb = 1536;
constexpr unsigned kMemoryWatchIntervalMs = 250;
constexpr unsigned kMemoryWatchLooksPerWalk = 8;

// Starts the watch over this process's web processes; later calls change nothing.
void WatchWebProcessMemory();
// The last web process to end was ended by the watch, and no other has been seen since.
bool WebProcessEndedForMemory();

// For the watch and its tests, in a tree of the shape of /proc (`procRoot`: /proc, or a copy):
// the web processes below `ancestor`, and those of `processes` whose resident size is over
// `ceilingMb` (a process that has gone is not).
std::vector<pid_t> WebProcessesBelow(const std::string& procRoot, pid_t ancestor);
std::vector<pid_t> ProcessesOver(const std::string& procRoot, const std::vector<pid_t>& processes,
                                 unsigned ceilingMb);

}  // namespace browser
