// Starting, watching and ending test child processes.
#include "process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace e2e {

// Forks and executes a child, gathers its standard output on a reader thread, and offers polling
// helpers for conditions and for finding processes through /proc. The constructor hands the pipe's
// read end to the reader, which appends complete lines under a mutex and wakes WaitForLine. The
// exit status is collected in Wait alone; Running and the destructor go through it, and Signal
// relies on the code it stores.
Process::Process(const std::vector<std::string>& argv,
                 const std::vector<std::string>& environment, bool captureOutput,
                 const std::string& errorFile) {
    int out[2] = {-1, -1};
    if (captureOutput && pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A test that is killed (a timeout) takes its portal and client with it: left behind,
        // they would hold the ports every later test needs.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no death signal would come;
        // a changed parent pid reveals that.
        if (getppid() != parent)
            _exit(127);
        // dup2 clears close-on-exec on the copy, so standard output survives execv while both
        // original pipe ends close.
        if (captureOutput)
            dup2(out[1], STDOUT_FILENO);
        if (!errorFile.empty()) {
            int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                _exit(127);
            dup2(fd, STDERR_FILENO);
        }
        for (const auto& variable : environment) {
            if (variable.find('=') == std::string::npos)
                unsetenv(variable.c_str());  // a name alone: not given to the process
            else
                putenv(strdup(variable.c_str()));
        }
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    if (captureOutput) {
        // While the parent held a write end, the reader would never see end of file.
        close(out[1]);
        reader_ = std::thread([this, fd = out[0]] { ReadOutput(fd); });
    }
}

Process::~Process() {
    if (Running()) {
        Signal(SIGTERM);
        if (!Wait(3000ms)) {
            Signal(SIGKILL);
            Wait(3000ms);
        }
    }
    // Joined after the child is ended, since the reader stops only at end of file or a read error.
    if (reader_.joinable())
        reader_.join();
}

void Process::ReadOutput(int fd) {
    std::string pending;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        pending.append(buffer, n);
        size_t end;
        // A read can end mid-line: "ab\ncd" stores "ab" and keeps "cd" for the next read.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            changed_.notify_all();
        }
    }
    close(fd);
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so later calls answer from the stored code.
    if (exitCode_)
        return exitCode_;
    auto deadline = Clock::now() + timeout;
    // The body runs before the deadline is tested, so a zero timeout still polls once.
    do {
        int status;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A child killed by SIGKILL (9) gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        std::this_thread::sleep_for(10ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

bool Process::Running() {
    return !Wait(0ms).has_value();
}

void Process::Signal(int signal) {
    // After reaping, the kernel may give the pid to another process.
    if (!exitCode_)
        kill(pid_, signal);
}

std::vector<std::string> Process::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::optional<std::string> Process::WaitForLine(
    const std::function<bool(const std::string&)>& match,
    std::chrono::milliseconds timeout) const {
    // The lock is held while match runs, so match must not call Lines() on this object.
    std::unique_lock lock(mutex_);
    size_t checked = 0;
    auto deadline = Clock::now() + timeout;
    while (true) {
        for (; checked < lines_.size(); ++checked)
            if (match(lines_[checked]))
                return lines_[checked];
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Lines may have arrived as the wait timed out, so the unchecked ones get a last look.
            for (; checked < lines_.size(); ++checked)
                if (match(lines_[checked]))
                    return lines_[checked];
            return std::nullopt;
        }
    }
}

std::vector<pid_t> Descendants(pid_t ancestor, const std::string& name) {
    struct Entry {
        pid_t pid, parent;
        std::string name;
    };
    std::vector<Entry> entries;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        // Names that are not numbers give 0 and are skipped.
        pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name may itself contain parentheses, hence the last ')'.
        auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // In "7 (sh) S 5" the ')' is at 5, so the parent pid starts at 9.
        pid_t parent = std::atoi(line.c_str() + close + 4);  // ") S <ppid>"
        entries.push_back({pid, parent, line.substr(open + 1, close - open - 1)});
    }
    if (proc)
        closedir(proc);
    std::vector<pid_t> below{ancestor}, found;
    // The list grows during the walk, level by level, so it is indexed rather than iterated.
    for (size_t i = 0; i < below.size(); ++i) {
        for (const Entry& entry : entries) {
            if (entry.parent != below[i])
                continue;
            // Added before the name test, so matches below a process of another name are found
            // too.
            below.push_back(entry.pid);
            if (name.empty() || entry.name == name)
                found.push_back(entry.pid);
        }
    }
    return found;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // The condition is tested once more after the last sleep, even past the deadline.
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace e2e
