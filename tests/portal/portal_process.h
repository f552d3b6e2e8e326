// A real tandrel-demo-portal run in a child process on free loopback ports, for the tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

namespace portal_test {

using namespace std::chrono_literals;

// A child process with its standard output and error on pipes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output, without its end; nothing when none came in time.
    std::optional<std::string> ReadOutLine(std::chrono::milliseconds timeout = 5s);
    // Reads standard error until a line contains `text` or the stream ends; true if found.
    bool WaitForErrLine(const std::string& text, std::chrono::milliseconds timeout = 10s);
    // Everything read from standard error so far.
    const std::string& Err() const { return err_; }

    void Signal(int signal);
    // The exit status as waitpid gives it; nothing when it has not ended in time.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = 10s);

private:
    // Moves what can be read within `timeout` into the buffers; false when both pipes ended.
    bool Pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::size_t errScanned_ = 0;
    std::optional<int> status_;
};

std::string PortalBinary();

// A port on 127.0.0.1 that was free a moment ago.
int FreePort();

// The portal, started with `extraArguments` on two free ports (tried again with others
// should another process take one in between), ready to answer.
class Portal {
public:
    explicit Portal(std::vector<std::string> extraArguments = {});

    int PortalPort() const { return portalPort_; }
    int PublicPort() const { return publicPort_; }
    httplib::Client PortalClient() const;
    httplib::Client PublicClient() const;
    ChildProcess& Process() { return *process_; }

    // The next request log line.
    std::optional<std::string> NextLogLine() { return process_->ReadOutLine(); }

private:
    int portalPort_ = 0;
    int publicPort_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// Sends `request` as it is on a new connection to 127.0.0.1:`port` and returns all it reads
// until the server closes the connection or `timeout` passes.
std::string RawExchange(int port, const std::string& request,
                        std::chrono::milliseconds timeout = 5s);

}  // namespace portal_test
