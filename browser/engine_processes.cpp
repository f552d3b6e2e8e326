// The engine's helper processes below ours, found through /proc.
#include "browser/engine_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace browser {

namespace {

std::vector<pid_t> Children(const std::string& procRoot, pid_t pid) {
    std::vector<pid_t> children;
    DIR* tasks = opendir(ProcPath(procRoot, pid, "task").c_str());
    if (!tasks)
        return children;  // it ended meanwhile
    while (dirent* task = readdir(tasks)) {
        // Skips "." and "..", so that what remains are the thread ids.
        if (task->d_name[0] == '.')
            continue;
        // A thread that ends after readdir named it reads as "", which adds no children.
        std::istringstream list(ReadProcFile(
            ProcPath(procRoot, pid, std::string("task/") + task->d_name + "/children")));
        for (pid_t child; list >> child;)
            children.push_back(child);
    }
    closedir(tasks);
    return children;
}

void Walk(const std::string& procRoot, pid_t pid, const std::string& comm,
          std::vector<pid_t>& found) {
    for (pid_t child : Children(procRoot, pid)) {
        // A child that has gone reads as "", never equal to `comm`; the walk then goes into it,
        // finds no task folder and comes back with nothing.
        if (ReadProcFile(ProcPath(procRoot, child, "comm")) == comm)
            found.push_back(child);
        else
            Walk(procRoot, child, comm, found);
    }
}

}  // namespace

std::string ReadProcFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[4096];
    ssize_t size = read(fd, buffer, sizeof buffer);
    close(fd);
    // read gives -1 on failure, which as a string length would be huge, so only a positive size is
    // used.
    return size > 0 ? std::string(buffer, size) : std::string();
}

std::string ProcPath(const std::string& procRoot, pid_t pid, const std::string& rest) {
    return procRoot + "/" + std::to_string(pid) + "/" + rest;
}

std::vector<pid_t> ProcessesBelow(const std::string& procRoot, pid_t ancestor,
                                  const std::string& name) {
    std::vector<pid_t> found;
    // comm ends in a newline, so "WebKitWebProces" is compared as "WebKitWebProces\n", once for
    // the whole walk; a name over 15 characters would match nothing.
    Walk(procRoot, ancestor, name + "\n", found);
    return found;
}

}  // namespace browser
