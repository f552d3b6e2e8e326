// A real tandrel-demo-portal run in a child process, for the tests.
#include "portal_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

// Starts a program with its output on pipes, collects what it writes, and stops it again; on top
// of that, starts the portal on two ports and talks to it over loopback. Nothing reads in the
// background: the pipes are emptied only while a caller waits for a line or for the exit, through
// one shared read step that fills two buffers. Waits are measured against a steady-clock deadline
// set on entry, so repeated short reads cannot stretch them. Once the exit status is known it is
// kept, and the process id is not used again.
extern char** environ;

namespace portal_test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait for ever". Less than a
// millisecond left is cut to 0.
std::chrono::milliseconds Left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, 0ms);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The file actions run in the order added, so the pipe ends are closed in the child after dup2
    // has copied them to its standard streams.
    for (int fd : {out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // posix_spawn wants non-const pointers. They point into `arguments`, which outlives the
        // call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int result = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copies of the write ends. While one is open, reading would never
    // reach end of file, even after the child is gone.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    // A constructor that throws gets no destructor call, so the read ends are closed here.
    if (result != 0) {
        close(outFd_);
        close(errFd_);
        throw std::runtime_error("cannot start " + arguments[0]);
    }
}

ChildProcess::~ChildProcess() {
    // The zero wait collects a child that has already ended. Otherwise it gets SIGTERM and 10
    // seconds, then SIGKILL, and the blocking waitpid leaves no zombie behind.
    if (!WaitExit(0ms)) {
        Signal(SIGTERM);
        if (!WaitExit(10s)) {
            Signal(SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (outFd_ >= 0) {
        close(outFd_);
    }
    if (errFd_ >= 0) {
        close(errFd_);
    }
}

bool ChildProcess::Pump(std::chrono::milliseconds timeout) {
    pollfd fds[2];
    nfds_t count = 0;
    for (int fd : {outFd_, errFd_}) {
        if (fd >= 0) {
            fds[count++] = {fd, POLLIN, 0};
        }
    }
    if (count == 0) {
        return false;
    }
    // A timeout or an interrupted poll also returns true: true means a pipe was open on entry, not
    // that data came. Callers check their own deadline.
    if (poll(fds, count, static_cast<int>(timeout.count())) <= 0) {
        return true;
    }
    for (nfds_t i = 0; i < count; ++i) {
        // Tests for any event, not just POLLIN, since a closed pipe may report only POLLHUP; the
        // read below then returns 0.
        if (fds[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        bool isOut = fds[i].fd == outFd_;
        if (n > 0) {
            (isOut ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
        } else {
            // End of file or a read error. The -1 takes the pipe out of later polls, ends the
            // waiting loops and keeps the destructor from closing it twice.
            close(fds[i].fd);
            (isOut ? outFd_ : errFd_) = -1;
        }
    }
    return true;
}

std::optional<std::string> ChildProcess::ReadOutLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before reading, as one read may bring several lines; the later
        // ones wait here for the next calls.
        auto end = out_.find('\n');
        if (end != std::string::npos) {
            std::string line = out_.substr(0, end);
            out_.erase(0, end + 1);
            return line;
        }
        if (outFd_ < 0 || Clock::now() >= deadline) {
            return std::nullopt;
        }
        Pump(Left(deadline));
    }
}

bool ChildProcess::WaitForErrLine(const std::string& text, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        auto end = err_.find('\n', errScanned_);
        while (end != std::string::npos) {
            // Each complete line is looked at once: errScanned_ moves past it whether it matches
            // or not, so a later call finds only later lines. err_ itself is never shortened,
            // which keeps Err() complete.
            if (err_.substr(errScanned_, end - errScanned_).find(text) != std::string::npos) {
                errScanned_ = end + 1;
                return true;
            }
            errScanned_ = end + 1;
            end = err_.find('\n', errScanned_);
        }
        if (errFd_ < 0 || Clock::now() >= deadline) {
            return false;
        }
        Pump(Left(deadline));
    }
}

void ChildProcess::Signal(int signal) {
    // After waitpid has collected the child, the system may give its id to another process, which
    // must not get the signal.
    if (!status_) {
        kill(pid_, signal);
    }
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline) {
            break;
        }
        // Keeps reading, so that a child writing much never blocks on a full pipe.
        if (!Pump(std::min(Left(deadline), 10ms))) {
            // With both pipes ended Pump returns at once, so this sleep keeps the loop from
            // spinning until the child exits.
            std::this_thread::sleep_for(std::min(Left(deadline), 10ms));
        }
    }
    if (status_) {
        // The child's last output may still be in the pipes; reading on to their end puts it into
        // the buffers before the status is returned.
        while (Pump(0ms) && (outFd_ >= 0 || errFd_ >= 0)) {
        }
    }
    return status_;
}

std::string PortalBinary() { return TANDREL_DEMO_PORTAL; }

int FreePort() {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 from the initialisation, so bind lets the system choose one, and
    // getsockname tells which.
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    close(socket);
    return ntohs(address.sin_port);
}

Portal::Portal(std::vector<std::string> extraArguments) {
    std::string lastError;
    for (int attempt = 0; attempt < 10; ++attempt) {
        portalPort_ = FreePort();
        // FreePort has released the first port by now, so the system may hand out the same one
        // again.
        do {
            publicPort_ = FreePort();
        } while (publicPort_ == portalPort_);
        std::vector<std::string> arguments = {PortalBinary(), "--portal-port",
                                              std::to_string(portalPort_), "--public-port",
                                              std::to_string(publicPort_)};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        process_ = std::make_unique<ChildProcess>(arguments);
        if (process_->WaitForErrLine("listening on")) {
            return;
        }
        // Waiting for the exit also empties the pipes, so the text searched below includes the
        // child's last words.
        process_->WaitExit();
        lastError = process_->Err();
        // Another process may have taken a port after FreePort saw it free.
        if (lastError.find("cannot listen") == std::string::npos) {
            break;
        }
    }
    throw std::runtime_error("the portal did not start: " + lastError);
}

httplib::Client Portal::PortalClient() const { return httplib::Client("127.0.0.1", portalPort_); }

httplib::Client Portal::PublicClient() const { return httplib::Client("127.0.0.1", publicPort_); }

std::string RawExchange(int port, const std::string& request, std::chrono::milliseconds timeout) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    // MSG_NOSIGNAL turns a connection the server has closed into an error return; SIGPIPE would
    // end the test program.
    send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd fd = {socket, POLLIN, 0};
        // The deadline covers the whole reply, not each read. When it passes, what has come so far
        // is returned, which is how tests look at a page that stalls.
        if (poll(&fd, 1, static_cast<int>(Left(deadline).count())) <= 0) {
            break;
        }
        char buffer[4096];
        ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(socket);
    return reply;
}

}  // namespace portal_test
