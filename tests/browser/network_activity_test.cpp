// The byte counter under the silence watch: which processes are the engine's network processes
// (in a made-up /proc), which sockets they hold, and the kernel's counts for real loopback
// connections, IPv4 and IPv6.
#include "browser/network_activity.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A process of the made-up tree: its name and its threads' children.
void Make(const fs::path& root, pid_t pid, const char* comm,
          const std::vector<std::vector<pid_t>>& childrenByThread) {
    fs::path dir = root / std::to_string(pid);
    Write(dir / "comm", std::string(comm) + "\n");
    pid_t task = pid;
    for (const auto& children : childrenByThread) {
        std::string list;
        for (pid_t child : children)
            list += std::to_string(child) + " ";
        Write(dir / "task" / std::to_string(task++) / "children", list);
    }
}

// The client (10) started the web process itself, and from a second thread a sandbox launcher
// (12) whose child is a network process (13); another network process (14) is a child of the
// client; one below a network process (15), and one outside the client (20), are not its.
TEST(NetworkProcesses, AreFoundThroughEveryThreadAndTheSandboxLauncher) {
    TempDir root;
    Make(root.Path(), 10, "tandrel-client", {{11}, {12, 14}});
    Make(root.Path(), 11, "WebKitWebProces", {{}});
    Make(root.Path(), 12, "bwrap", {{13}});
    Make(root.Path(), 13, "WebKitNetworkPr", {{15}});
    Make(root.Path(), 14, "WebKitNetworkPr", {{}});
    Make(root.Path(), 15, "WebKitNetworkPr", {{}});
    Make(root.Path(), 20, "WebKitNetworkPr", {{}});
    EXPECT_THAT(browser::NetworkProcessesBelow(root.Path(), 10), UnorderedElementsAre(13, 14));
    EXPECT_THAT(browser::NetworkProcessesBelow(root.Path(), 11), ElementsAre());
    EXPECT_THAT(browser::NetworkProcessesBelow(root.Path(), 99), ElementsAre()) << "gone";
}

TEST(NetworkProcesses, OnlyTheSocketsOfTheOpenFilesCount) {
    TempDir root;
    fs::path fds = root.Path() / "13" / "fd";
    fs::create_directories(fds);
    const std::vector<std::pair<const char*, const char*>> links = {
        {"3", "socket:[4242]"}, {"4", "pipe:[77]"},     {"5", "/dev/null"},
        {"6", "socket:[9001]"}, {"7", "anon_inode:[eventfd]"}, {"8", "socket:[]"},
    };
    for (const auto& [name, target] : links)
        fs::create_symlink(target, fds / name);
    EXPECT_THAT(browser::SocketInodes(root.Path(), 13), UnorderedElementsAre(4242u, 9001u));
    EXPECT_THAT(browser::SocketInodes(root.Path(), 14), ElementsAre()) << "gone";
}

std::uint64_t InodeOf(int fd) {
    struct stat status{};
    fstat(fd, &status);
    return status.st_ino;
}

// A connected loopback pair and the listener it came from.
struct Connection {
    int listener = -1, client = -1, server = -1;
    ~Connection() {
        for (int fd : {listener, client, server})
            if (fd >= 0)
                close(fd);
    }
};

bool Connect(int family, Connection& c) {
    sockaddr_storage address{};
    socklen_t size;
    if (family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        size = sizeof *a;
    }
    c.listener = socket(family, SOCK_STREAM, 0);
    if (bind(c.listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(c.listener, 1) != 0 ||
        getsockname(c.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    c.client = socket(family, SOCK_STREAM, 0);
    if (connect(c.client, reinterpret_cast<sockaddr*>(&address), size) != 0)
        return false;
    c.server = accept(c.listener, nullptr, nullptr);
    return c.server >= 0;
}

// Both ends' counts: what the client sent and had acknowledged, what the server received, and
// the answer back the other way. A socket not asked about adds nothing.
TEST(TcpBytesMoved, CountsSentAndReceivedBytesOfTheGivenSocketsOnly) {
    for (int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        Connection c;
        if (!Connect(family, c)) {
            if (family == AF_INET6)
                continue;  // a machine without IPv6 loopback
            FAIL() << "no loopback connection";
        }
        std::set<std::uint64_t> client = {InodeOf(c.client)};
        std::set<std::uint64_t> both = {InodeOf(c.client), InodeOf(c.server)};
        // The handshake may count already (a kernel counts the SYN as acknowledged): what
        // matters is the change.
        std::optional<std::uint64_t> clientBefore = browser::TcpBytesMoved(client);
        std::optional<std::uint64_t> bothBefore = browser::TcpBytesMoved(both);
        ASSERT_TRUE(clientBefore && bothBefore);
        ASSERT_LE(*clientBefore, 1u);

        const std::string request(3000, 'q');
        ASSERT_EQ(write(c.client, request.data(), request.size()), ssize_t(request.size()));
        std::string received(request.size(), '\0');
        ASSERT_EQ(recv(c.server, received.data(), received.size(), MSG_WAITALL),
                  ssize_t(received.size()));
        ASSERT_EQ(write(c.server, "ok", 2), 2);
        char answer[2];
        ASSERT_EQ(recv(c.client, answer, 2, MSG_WAITALL), 2);
        // The acknowledgements are the kernel's business: the server's "ok" came after it took
        // the request, and the client read it, so the request is acknowledged; the "ok"'s own
        // acknowledgement may still be on its way.
        std::optional<std::uint64_t> clientBytes = browser::TcpBytesMoved(client);
        ASSERT_TRUE(clientBytes.has_value());
        EXPECT_EQ(*clientBytes - *clientBefore, request.size() + 2);
        std::optional<std::uint64_t> bothBytes = browser::TcpBytesMoved(both);
        ASSERT_TRUE(bothBytes.has_value());
        EXPECT_GE(*bothBytes - *bothBefore, 2 * request.size() + 2);
        EXPECT_LE(*bothBytes - *bothBefore, 2 * request.size() + 4);
        EXPECT_EQ(browser::TcpBytesMoved({InodeOf(c.listener)}), 0u) << "a listener moves nothing";
        EXPECT_EQ(browser::TcpBytesMoved({InodeOf(c.client) + 1000000}), 0u) << "no such socket";
        EXPECT_EQ(browser::TcpBytesMoved({}), 0u);
    }
}

}  // namespace
