// The trickling and the silent answer, on a socket of their own.
#include "trickle_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "html.h"

namespace portal {

namespace {

// Serves a few addresses over plain sockets on the loopback address, which lets it hold back even
// the status line. Start opens the listener and runs Accept on a thread; each connection then gets
// a thread of its own, where Serve reads the request, logs it and answers slowly, never, or with
// 404. Those threads end when the client leaves or the shared stop signal is raised. Stop only
// joins them and does not raise the signal, so it should be raised first.
constexpr int kPollMs = 200;  // how soon a connection's thread sees the portal stop
// Checked before each read of up to 1024 bytes, so a head can reach 9216 bytes before it is
// refused.
constexpr std::size_t kMaxHead = 8192;

bool SendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error result where SIGPIPE would end the process.
        ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

// True once the client has closed its side (or the connection broke).
bool ClientGone(int connection) {
    pollfd wait{connection, POLLIN, 0};
    // A zero timeout makes this a glance: no event means the client is still there.
    if (poll(&wait, 1, 0) <= 0)
        return false;
    char byte;
    // Peeking leaves waiting data unread; 0 is an orderly close and a negative result an error.
    return recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

}  // namespace

TrickleHost::TrickleHost(RequestLog& log, StopSignal& stop, int beaconPort, bool loadBeacon)
    : log_(log), stop_(stop), beaconPort_(beaconPort), loadBeacon_(loadBeacon) {}

TrickleHost::~TrickleHost() { Stop(); }

std::string TrickleHost::Start(int port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0) {
        // Taken before close, which may change errno.
        std::string why = std::strerror(errno);
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
        return "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + why;
    }
    // Set before the thread starts, since Serve logs it.
    port_ = port;
    acceptor_ = std::thread([this] { Accept(); });
    return {};
}

void TrickleHost::Stop() {
    if (listener_ < 0)
        return;
    shutdown(listener_, SHUT_RDWR);  // wakes the accept
    if (acceptor_.joinable())
        acceptor_.join();
    // Closed only after the join, so that Accept cannot use a descriptor number that has been
    // given out again.
    close(listener_);
    listener_ = -1;
    std::lock_guard lock(mutex_);
    // No thread can be added any more, as the acceptor has ended. Joining under the lock cannot
    // deadlock, because Serve does not take it.
    for (std::thread& connection : connections_)
        connection.join();
    connections_.clear();
}

void TrickleHost::Accept() {
    for (;;) {
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // shut down
        }
        std::lock_guard lock(mutex_);
        // Closing here covers every return path of Serve. Finished threads stay in the list until
        // Stop joins them.
        connections_.emplace_back([this, connection] {
            Serve(connection);
            close(connection);
        });
    }
}

bool TrickleHost::ReadHead(int connection, std::string& head) {
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stop_.Stopping() || head.size() > kMaxHead)
            return false;
        pollfd wait{connection, POLLIN, 0};
        // On a timeout the loop goes round to look at the stop signal again.
        if (poll(&wait, 1, kPollMs) <= 0)
            continue;
        char buffer[1024];
        ssize_t size = recv(connection, buffer, sizeof buffer, 0);
        if (size <= 0)
            return false;
        head.append(buffer, std::size_t(size));
    }
    return true;
}

void TrickleHost::Serve(int connection) {
    std::string head;
    if (!ReadHead(connection, head))
        return;  // a connection opened ahead that never carried a request
    std::string_view line(head.data(), head.find("\r\n"));
    std::size_t space = line.find(' ');
    // For "GET /test/trickle HTTP/1.1" the spaces are at 3 and 17, so the target is the 13
    // characters from 4.
    std::size_t second = line.find(' ', space + 1);
    if (space == std::string_view::npos || second == std::string_view::npos)
        return;
    std::string method(line.substr(0, space));
    std::string target(line.substr(space + 1, second - space - 1));
    log_.Write(method, port_, target);

    if (target == "/test/silent") {
        while (!ClientGone(connection) && stop_.SleepFor(std::chrono::milliseconds(kPollMs))) {
        }
        return;
    }
    if (target != "/test/trickle") {
        SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // The text names the two-second step in words, so it must be changed along with
    // kTrickleStepSeconds.
    std::string html = Document("慢慢应答的页面 - 测试页",
                                "<main>\n<h2>慢慢应答的页面</h2>\n<p id=\"trickled\">状态行和头部"
                                "每两秒一个字节，" + std::to_string(kTrickleStepSeconds * kTrickledBytes) +
                                    " 秒后才完整。</p></main>");
    if (loadBeacon_) {
        html = WithLoadBeacon(std::move(html), target);
        std::string relative = "\"/__loaded?";
        // A relative beacon would come back to this host and get 404, so it is pointed at
        // beaconPort_. The text must be found, or replace throws.
        html.replace(html.find(relative), relative.size(),
                     "\"http://127.0.0.1:" + std::to_string(beaconPort_) + "/__loaded?");
    }
    // Built after the beacon is in, so that Content-Length counts the final bytes.
    std::string answer = "HTTP/1.1 200 OK\r\nX-Trickle: " +
                         std::to_string(kTrickleStepSeconds * kTrickledBytes) +
                         " s\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                         "Content-Length: " + std::to_string(html.size()) +
                         "\r\nConnection: close\r\n\r\n" + html;
    // Waits before each byte, the first included; the page's claim holds only while kTrickledBytes
    // is less than the length of the head.
    for (int i = 0; i < kTrickledBytes; ++i) {
        if (!stop_.SleepFor(std::chrono::seconds(kTrickleStepSeconds)) ||
            !SendAll(connection, answer.substr(std::size_t(i), 1)))
            return;
    }
    SendAll(connection, std::string_view(answer).substr(kTrickledBytes));
    // Ends the sending side only, so the client's own close can still be seen.
    shutdown(connection, SHUT_WR);
    // Until the client has read it all and closed: a reset would lose the page's end.
    while (!ClientGone(connection) && stop_.SleepFor(std::chrono::milliseconds(kPollMs))) {
    }
}

}  // namespace portal
