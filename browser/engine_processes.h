// The engine's helper processes below ours, found through /proc.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace browser {

// The engine's process names as /proc gives them (the kernel keeps 15 characters of a name).
inline constexpr char kWebProcessName[] = "WebKitWebProces";
inline constexpr char kNetworkProcessName[] = "WebKitNetworkPr";

// A small file of /proc, whole; "" when it cannot be read (the process has gone).
std::string ReadProcFile(const std::string& path);

// `procRoot`/`pid`/`rest`: procRoot is "/proc", or a tree of its shape in tests.
std::string ProcPath(const std::string& procRoot, pid_t pid, const std::string& rest);

// The processes named `name` below `ancestor`, found through each thread's children (a process
// started from another thread is the child of that thread only) and through processes of other
// names, such as the sandbox's launcher. Those found are not looked into.
std::vector<pid_t> ProcessesBelow(const std::string& procRoot, pid_t ancestor,
                                  const std::string& name);

}  // namespace browser
