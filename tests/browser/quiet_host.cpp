// The quiet host's sockets.
#include "tests/browser/quiet_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <stdexcept>

namespace browser_test {

// Listens on a loopback port and does its socket work inside the caller's own calls. Connections
// are accepted and read only while ReadRequest runs; it remembers the one that completed a request
// head, and Send writes there, so a request must be read first. Connections stay open until the
// destructor.
QuietHost::QuietHost() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The zeroed port lets the kernel pick a free one, which getsockname can report only after
    // bind.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no quiet host");
    port_ = ntohs(address.sin_port);
}

QuietHost::~QuietHost() {
    for (int fd : connections_)
        close(fd);
    close(listener_);
}

std::string QuietHost::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string QuietHost::ReadRequest(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    std::map<int, std::string> heads;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<pollfd> waits{{listener_, POLLIN, 0}};
        for (int fd : connections_)
            waits.push_back({fd, POLLIN, 0});
        // Waits at most 100 ms a round, so the deadline is rechecked even when nothing arrives.
        if (poll(waits.data(), waits.size(), 100) <= 0)
            continue;
        if (waits[0].revents & POLLIN)
            connections_.push_back(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        // Starts past the listener at index 0; a connection just accepted is polled from the next
        // round.
        for (size_t i = 1; i < waits.size(); ++i) {
            if (!(waits[i].revents & POLLIN))
                continue;
            char buffer[4096];
            ssize_t size = recv(waits[i].fd, buffer, sizeof buffer, 0);
            if (size <= 0)
                continue;
            // Kept per connection, so a blank line split between two reads is still found.
            std::string& head = heads[waits[i].fd];
            head.append(buffer, size_t(size));
            if (head.find("\r\n\r\n") != std::string::npos) {
                requester_ = waits[i].fd;
                return head;
            }
        }
    }
    return {};
}

bool QuietHost::Send(const std::string& bytes) {
    // With MSG_NOSIGNAL a closed peer gives false instead of a SIGPIPE.
    return requester_ >= 0 &&
           send(requester_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

}  // namespace browser_test
