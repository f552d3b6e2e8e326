// The real tandrel-demo-portal in a child process on free loopback ports.
#include "tests/browser/portal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include <glib.h>

#include "tests/browser/main_loop.h"

namespace browser_test {

namespace {

// Only the TCP handshake counts and nothing is sent, so a probe adds no request to the log.
bool Answers(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

// Binding to port 0, left by the zeroed address, makes the system pick a free port, which
// getsockname reads back. The socket is closed before returning, so the number is not reserved.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

Portal::Portal() {
    // Another process may take a port between FreePort and the portal's bind: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Two calls may yield the same number, since neither holds its port; Start then returns
        // false and one attempt is used up. A failed spawn throws out of the loop instead of being
        // tried again.
        if (Start(FreePort(), FreePort()))
            return;
    }
    throw std::runtime_error("tandrel-demo-portal did not start");
}

Portal::~Portal() {
    // The watch holds a bare pointer to this object, so it goes first. It is already 0 if the
    // output ended earlier.
    if (watch_)
        g_source_remove(watch_);
    if (out_)
        g_io_channel_unref(out_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool Portal::Start(int portalPort, int publicPort) {
    if (portalPort == publicPort)
        return false;
    std::string portalArg = std::to_string(portalPort);
    std::string publicArg = std::to_string(publicPort);
    const char* argv[] = {TANDREL_PORTAL_BINARY, "--portal-port", portalArg.c_str(),
                          "--public-port", publicArg.c_str(), nullptr};
    int out = -1;
    GError* error = nullptr;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the exit status to the waitpid calls here. Only standard
    // output gets a pipe.
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                  G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, nullptr,
                                  &out, nullptr, &error)) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot start " TANDREL_PORTAL_BINARY ": " + message);
    }
    out_ = g_io_channel_unix_new(out);
    g_io_channel_set_close_on_unref(out_, TRUE);
    // No encoding means raw bytes, so a read that stops inside a multibyte character is no error.
    g_io_channel_set_encoding(out_, nullptr, nullptr);
    // Without this flag a read could wait for the whole buffer to fill and stall the main loop.
    g_io_channel_set_flags(out_, G_IO_FLAG_NONBLOCK, nullptr);
    watch_ = g_io_add_watch(out_, GIOCondition(G_IO_IN | G_IO_HUP), OnOutput, this);

    bool exited = false;
    bool ready = RunUntil(
        [&] {
            // WNOHANG gives 0 while the child runs. Getting its pid back also reaps it, so
            // `exited` must keep that result: the pid may no longer be signalled or waited for
            // below.
            exited = waitpid(pid_, nullptr, WNOHANG) == pid_;
            return exited || (Answers(portalPort) && Answers(publicPort));
        },
        10s);
    if (ready && !exited) {
        portalPort_ = portalPort;
        publicPort_ = publicPort;
        return true;
    }
    g_source_remove(watch_);
    watch_ = 0;
    g_io_channel_unref(out_);
    out_ = nullptr;
    if (!exited) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return false;
}

gboolean Portal::OnOutput(GIOChannel* channel, GIOCondition, gpointer data) {
    auto* self = static_cast<Portal*>(data);
    char buffer[4096];
    gsize read = 0;
    GIOStatus status = g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr);
    self->partial_.append(buffer, read);
    // A read may end anywhere: "GET 80" followed by "81 /a\nGE" logs "GET 8081 /a" and keeps "GE"
    // for the next read.
    for (std::size_t end; (end = self->partial_.find('\n')) != std::string::npos;) {
        self->log_.push_back(self->partial_.substr(0, end));
        self->partial_.erase(0, end + 1);
    }
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared to keep the
        // destructor from removing it again.
        self->watch_ = 0;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

std::string Portal::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(portalPort_) + path;
}

std::string Portal::PublicUrl(const std::string& path) const {
    return "http://localhost:" + std::to_string(publicPort_) + path;
}

std::string Portal::Line(const std::string& method, const std::string& target) const {
    return method + " " + std::to_string(portalPort_) + " " + target;
}

// Matches whole lines, query included. Lines are never dropped, so one from an earlier request
// counts too.
bool Portal::Logged(const std::string& line) const {
    return std::find(log_.begin(), log_.end(), line) != log_.end();
}

bool Portal::WaitForLog(const std::string& line, std::chrono::milliseconds timeout) {
    return RunUntil([&] { return Logged(line); }, timeout);
}

}  // namespace browser_test
