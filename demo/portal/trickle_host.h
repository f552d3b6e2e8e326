// TrickleHost: a bare HTTP host beside the portal, for answers httplib cannot give: one whose
// status line and headers come a byte at a time, and none at all.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "request_log.h"
#include "stop_signal.h"

namespace portal {

// GET /test/trickle: the status line and headers, a byte every two seconds, are whole only
// after 36 s; then the page at once. GET /test/silent: the request is read and never answered
// (until the client goes away or the portal stops). Anything else: 404.
constexpr int kTrickleStepSeconds = 2;
constexpr int kTrickledBytes = 18;  // "HTTP/1.1 200 OK\r\nX"

class TrickleHost {
public:
    // Requests go to `log`; the pages report their loads to the public site on
    // `beaconPort` when `loadBeacon` (another port is another origin, so the address is whole).
    TrickleHost(RequestLog& log, StopSignal& stop, int beaconPort, bool loadBeacon);
    ~TrickleHost();
    TrickleHost(const TrickleHost&) = delete;
    TrickleHost& operator=(const TrickleHost&) = delete;

    // Listens on 127.0.0.1:`port`; an empty text, else why it cannot.
    std::string Start(int port);
    // Once the stop signal is raised: closes the listener and joins every connection's thread.
    void Stop();

private:
    void Accept();
    void Serve(int connection);
    // Waits for the request's head; false when the client went away or the portal stops.
    bool ReadHead(int connection, std::string& head);

    RequestLog& log_;
    StopSignal& stop_;
    int beaconPort_;
    bool loadBeacon_;
    int port_ = 0;
    int listener_ = -1;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

}  // namespace portal
