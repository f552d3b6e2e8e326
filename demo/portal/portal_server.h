// The portal's listeners: one httplib server per loopback socket, all answering from one address
// table, all writing to one request log.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "accounts.h"
#include "options.h"
#include "request_log.h"
#include "routes.h"
#include "stop_signal.h"
#include "trickle_host.h"

namespace portal {

class PortalServer {
public:
    explicit PortalServer(const Options& options);
    ~PortalServer();

    // Binds every socket and starts serving, each listener on a thread of its own. Returns
    // an empty text on success, else what went wrong (then nothing serves).
    std::string Start();
    // Where it listens, for the start-up line on standard error.
    std::string Description() const;
    // Stops every listener, ends the deliberate waits and joins the threads.
    void Stop();
    // True when a listener ended by itself (not through Stop).
    bool Failed() const { return failed_; }

private:
    struct Listener {
        Site site;
        std::string host;
        int port;
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
    };

    std::unique_ptr<httplib::Server> MakeServer(Site site, int port);
    void Dispatch(Site site, const httplib::Request& request, httplib::Response& response);

    Options options_;
    AccountStore accounts_;
    StopSignal stop_;
    Context context_;
    RequestLog log_;
    std::vector<Listener> listeners_;
    TrickleHost trickle_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> failed_ = false;
};

}  // namespace portal
