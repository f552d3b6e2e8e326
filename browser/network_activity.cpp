// The network process's TCP bytes, from /proc and the kernel's socket diagnostics.
#include "browser/network_activity.h"

#include <dirent.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "browser/engine_processes.h"

namespace browser {

namespace {

// Bytes acknowledged by the peer and received, from one socket's answer; 0 without tcp_info
// (a connection in TIME_WAIT) or from a kernel too old to count them.
std::uint64_t BytesOf(const inet_diag_msg* message, std::size_t length) {
    // Both counts must lie inside the payload; tcpi_bytes_received comes after tcpi_bytes_acked,
    // so its end is the length to ask for.
    constexpr std::size_t kNeeded = offsetof(tcp_info, tcpi_bytes_received) +
                                    sizeof(tcp_info::tcpi_bytes_received);
    // Signed, because RTA_NEXT subtracts the padded length: a last attribute without its padding
    // takes this below zero, and RTA_OK then ends the loop.
    int left = int(length);
    for (auto* attribute = reinterpret_cast<const rtattr*>(message + 1); RTA_OK(attribute, left);
         attribute = RTA_NEXT(attribute, left)) {
        if (attribute->rta_type != INET_DIAG_INFO || RTA_PAYLOAD(attribute) < kNeeded)
            continue;
        tcp_info info{};
        // The kernel's tcp_info may be shorter or longer than the one compiled in: the smaller
        // size is copied, and fields past a short payload stay zero.
        std::memcpy(&info, RTA_DATA(attribute),
                    std::min<std::size_t>(RTA_PAYLOAD(attribute), sizeof info));
        return info.tcpi_bytes_acked + info.tcpi_bytes_received;
    }
    return 0;
}

// Adds the bytes of `family`'s TCP sockets among `inodes` to `total`; false when the kernel
// cannot be asked.
bool AddFamily(int netlink, std::uint8_t family, const std::set<std::uint64_t>& inodes,
               std::uint64_t& total) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = family;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    // Extensions are numbered from 1 and asked for by bit: INET_DIAG_INFO is 2, so this sets 1 <<
    // 1. Without it the answers need not carry tcp_info, and a socket without it counts 0.
    ask.request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    ask.request.idiag_states = ~0u;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(netlink, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) != ssize_t(sizeof ask))
        return false;
    alignas(nlmsghdr) char buffer[32768];
    // A dump may span several datagrams, each holding several messages; a datagram without
    // NLMSG_DONE or an error leads to another recv.
    for (;;) {
        ssize_t size = recv(netlink, buffer, sizeof buffer, 0);
        if (size <= 0)
            return false;
        int left = int(size);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_type == NLMSG_DONE)
                return true;
            if (header->nlmsg_type == NLMSG_ERROR)
                return false;
            auto* message = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            // Keeps the subtraction below from wrapping round to a huge attribute length.
            if (header->nlmsg_len < NLMSG_LENGTH(sizeof *message))
                continue;
            if (inodes.contains(message->idiag_inode))
                total += BytesOf(message, header->nlmsg_len - NLMSG_LENGTH(sizeof *message));
        }
    }
}

}  // namespace

std::vector<pid_t> NetworkProcessesBelow(const std::string& procRoot, pid_t ancestor) {
    return ProcessesBelow(procRoot, ancestor, kNetworkProcessName);
}

std::set<std::uint64_t> SocketInodes(const std::string& procRoot, pid_t pid) {
    std::set<std::uint64_t> inodes;
    std::string folder = ProcPath(procRoot, pid, "fd");
    DIR* fds = opendir(folder.c_str());
    if (!fds)
        return inodes;
    while (dirent* fd = readdir(fds)) {
        char target[64];
        // readlinkat adds no terminator, so one byte is kept for it. The entries . and .. are no
        // links and fail here; a long file path is cut, which does no harm as only the
        // socket:[inode] form is matched.
        ssize_t size = readlinkat(dirfd(fds), fd->d_name, target, sizeof target - 1);
        if (size <= 0)
            continue;
        target[size] = '\0';
        unsigned long long inode = 0;
        if (std::sscanf(target, "socket:[%llu]", &inode) == 1)
            inodes.insert(inode);
    }
    closedir(fds);
    return inodes;
}

std::optional<std::uint64_t> TcpBytesMoved(const std::set<std::uint64_t>& inodes) {
    int netlink = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink < 0)
        return std::nullopt;
    std::uint64_t total = 0;
    // The IPv6 request goes out only after the IPv4 dump was read to its end, so their answers do
    // not mix on the socket. If either fails, the partial total is dropped.
    bool asked = AddFamily(netlink, AF_INET, inodes, total) &&
                 AddFamily(netlink, AF_INET6, inodes, total);
    close(netlink);
    if (!asked)
        return std::nullopt;
    return total;
}

std::optional<std::uint64_t> NetworkBytesMoved() {
    std::vector<pid_t> processes = NetworkProcessesBelow("/proc", getpid());
    if (processes.empty())
        return std::nullopt;
    std::set<std::uint64_t> inodes;
    // A socket held by two processes counts once: {10, 11} merged with {11, 12} gives {10, 11,
    // 12}.
    for (pid_t pid : processes)
        inodes.merge(SocketInodes("/proc", pid));
    return TcpBytesMoved(inodes);
}

}  // namespace browser
