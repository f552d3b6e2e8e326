// The web process's memory, watched from outside it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace browser {

// The engine checks the web process against its memory limit on that process's own main loop,
// which a huge or endless page keeps busy: it then ends the process tens of seconds late and
// gigabytes over. The watch reads the resident size of every web process below this one four
// times a second, here, where no page can hold it back, and ends one that is over the ceiling.
// The panes hear of it as of any other end of their process.
constexpr unsigned kWebProcessCeilingMb = 1536;
constexpr unsigned kMemoryWatchIntervalMs = 250;

// Starts the watch over this process's web processes; later calls change nothing.
void WatchWebProcessMemory();
// The last web process to end was ended by the watch, and no other has started since.
bool WebProcessEndedForMemory();

// The web processes below `ancestor` in a tree of the shape of /proc (`procRoot`: /proc, or a
// test's copy) whose resident size is over `ceilingMb`.
std::vector<pid_t> WebProcessesOver(const std::string& procRoot, pid_t ancestor,
                                    unsigned ceilingMb);
// All web processes below `ancestor`, over the ceiling or not.
std::vector<pid_t> WebProcessesBelow(const std::string& procRoot, pid_t ancestor);

}  // namespace browser
