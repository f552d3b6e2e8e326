// The request log: one line per request on standard output, which tests and benchmarks read.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace portal {

// "METHOD PORT TARGET", the target (path and query) as the client sent it. Bytes that could
// break the line (spaces, controls, anything outside printable ASCII) are written as %XX.
std::string LogLine(std::string_view method, int port, std::string_view target);

class RequestLog {
public:
    // Writes one line and flushes it at once; lines from several threads never mix.
    void Write(std::string_view method, int port, std::string_view target);

private:
    std::mutex mutex_;
};

}  // namespace portal
