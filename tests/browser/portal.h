// The real tandrel-demo-portal in a child process on free loopback ports, with its request log.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <glib.h>

namespace browser_test {

using namespace std::chrono_literals;

class Portal {
public:
    Portal();   // started and answering on both ports, or throws
    ~Portal();  // stopped
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    int PortalPort() const { return portalPort_; }
    int PublicPort() const { return publicPort_; }
    // "http://127.0.0.1:<portal port>" + path.
    std::string Url(const std::string& path) const;
    // "http://localhost:<public port>" + path: the public site, another origin.
    std::string PublicUrl(const std::string& path) const;

    // Log lines ("METHOD PORT PATH?QUERY") received so far; they arrive while the main loop
    // runs.
    const std::vector<std::string>& Log() const { return log_; }
    bool Logged(const std::string& line) const;
    // Runs the main loop until `line` is logged.
    bool WaitForLog(const std::string& line, std::chrono::milliseconds timeout = 10s);
    // "GET <portal port> " + target, as the log writes it.
    std::string Line(const std::string& method, const std::string& target) const;

private:
    bool Start(int portalPort, int publicPort);
    static gboolean OnOutput(GIOChannel* channel, GIOCondition condition, gpointer self);

    int portalPort_ = 0;
    int publicPort_ = 0;
    pid_t pid_ = -1;
    GIOChannel* out_ = nullptr;
    unsigned watch_ = 0;
    std::string partial_;
    std::vector<std::string> log_;
};

// A loopback port that nothing listens on a moment ago.
int FreePort();

}  // namespace browser_test
