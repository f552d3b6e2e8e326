// The bytes the engine's network process has moved over TCP, read from outside it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace browser {

// The engine tells nothing of a request's body going out, nor of an answer's first bytes before
// its headers are whole. The kernel does: each TCP connection's bytes sent and acknowledged and
// bytes received (tcp_info, through sock_diag). This is their sum over the connections, IPv4
// and IPv6, of the engine's network processes below this process; nullopt where there is no
// such process or the kernel does not tell (no sock_diag, no /proc).
std::optional<std::uint64_t> NetworkBytesMoved();

// Its steps, for tests: the network processes below `ancestor` in a tree of the shape of /proc
// (`procRoot`), the socket inodes `pid` holds open, and the sum over those inodes' TCP
// connections in this network namespace (nullopt when sock_diag cannot be asked).
std::vector<pid_t> NetworkProcessesBelow(const std::string& procRoot, pid_t ancestor);
std::set<std::uint64_t> SocketInodes(const std::string& procRoot, pid_t pid);
std::optional<std::uint64_t> TcpBytesMoved(const std::set<std::uint64_t>& inodes);

}  // namespace browser
