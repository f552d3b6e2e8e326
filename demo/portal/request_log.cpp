// The request log on standard output.
#include "request_log.h"

#include <cstdio>

namespace portal {

std::string LogLine(std::string_view method, int port, std::string_view target) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line(method);
    line += ' ';
    line += std::to_string(port);
    line += ' ';
    // Reading bytes as unsigned keeps UTF-8 bytes above 0x7f and gives table indexes from 0 to 15.
    for (unsigned char c : target) {
        if (c > 0x20 && c < 0x7f) {
            line += static_cast<char>(c);
        } else {
            // A raw space becomes %20, while a '%' passes through unchanged.
            line += '%';
            line += kHex[c >> 4];
            line += kHex[c & 0x0f];
        }
    }
    return line;
}

void RequestLog::Write(std::string_view method, int port, std::string_view target) {
    // Built with its newline before the lock is taken, so only the write is serialised.
    std::string line = LogLine(method, port, target) + '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace portal
