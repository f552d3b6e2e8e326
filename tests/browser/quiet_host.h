// QuietHost: a loopback HTTP host that reads a request and then sends only what the test
// writes, when it writes it: nothing (a silent host), or an answer a byte at a time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace browser_test {

class QuietHost {
public:
    QuietHost();  // listening, or throws
    ~QuietHost();
    QuietHost(const QuietHost&) = delete;
    QuietHost& operator=(const QuietHost&) = delete;

    std::string Url(const std::string& path) const;
    // Takes connections until one has carried a whole request head; returns it, or "" when
    // none came in time. The engine may open a connection ahead and send nothing on it.
    std::string ReadRequest(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Sends on the connection that carried the request.
    bool Send(const std::string& bytes);

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> connections_;
    int requester_ = -1;
};

}  // namespace browser_test
