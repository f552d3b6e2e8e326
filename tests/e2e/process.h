// A child process started for a test, with its standard output read line by line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Process {
public:
    // Starts argv[0] with the rest as arguments and `environment` (NAME=value; a NAME alone is
    // taken away) added. Without captureOutput, its standard output is the test's own; with an
    // errorFile, its standard error goes there.
    Process(const std::vector<std::string>& argv,
            const std::vector<std::string>& environment = {}, bool captureOutput = true,
            const std::string& errorFile = {});
    ~Process();  // ends the process if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit code, once the process has ended within the timeout (128 + signal if killed).
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool Running();
    void Signal(int signal);

    // Lines written to standard output so far.
    std::vector<std::string> Lines() const;
    // Waits until a line satisfies the predicate; returns it.
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout) const;

private:
    void ReadOutput(int fd);

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// The processes below `ancestor` whose command name is `name`; all of them for "".
std::vector<pid_t> Descendants(pid_t ancestor, const std::string& name);

// Runs `condition` every few milliseconds until it holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace e2e
