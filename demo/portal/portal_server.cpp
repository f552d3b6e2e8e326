// The portal's listeners on loopback, their request log, dispatch and error pages.
#include "portal_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "html.h"
#include "pages.h"
#include "test_files.h"
#include "slow_pages.h"

namespace portal {

namespace {

// Runs one httplib server per loopback address, each in a thread of its own. Start binds the
// addresses, starts the threads and waits until the loops run; Stop raises the shared stop signal,
// ends the loops and joins the threads. A request is logged first, then waits out the configured
// delay, and Dispatch tries the redirects, the files folder and the route tables in that order. An
// error status that comes out with no body gets its page from the error handler. The listeners
// share the log, the accounts and the stop signal, so their handlers work on common state from
// many threads.
constexpr std::size_t kWorkerThreads = 16;                // per listener
constexpr std::size_t kMaxPayloadBytes = 2 * 1024 * 1024;  // any request body
// On the public site, whose test pages hold the slow upload of 200 MB.
constexpr std::size_t kMaxPublicPayloadBytes = 256 * 1024 * 1024;
constexpr time_t kKeepAliveSeconds = 2;                    // also bounds how long a stop takes
constexpr std::size_t kKeepAliveRequests = 100;

// Only SO_REUSEADDR: httplib's default adds SO_REUSEPORT, which would let a second portal
// share a port this one holds instead of failing.
void SocketOptions(int socket) {
    int yes = 1;
    // Lets a restarted portal bind its port while connections of the last run are still in
    // TIME_WAIT.
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Binds a socket of our own to `host`:`port` to learn why httplib could not; empty when it
// can now be bound.
std::string WhyCannotBind(const std::string& host, int port) {
    sockaddr_storage address{};
    socklen_t length;
    int family;
    if (host.find(':') != std::string::npos) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
        a6->sin6_family = family = AF_INET6;
        a6->sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, host.c_str(), &a6->sin6_addr);
        length = sizeof *a6;
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
        a4->sin_family = family = AF_INET;
        a4->sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, host.c_str(), &a4->sin_addr);
        length = sizeof *a4;
    }
    int socket = ::socket(family, SOCK_STREAM, 0);
    if (socket < 0) {
        return std::strerror(errno);
    }
    // The same options as httplib's socket gets, so that the probe meets the same refusal.
    SocketOptions(socket);
    std::string why;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // Read before close, which may change errno.
        why = std::strerror(errno);
    }
    close(socket);
    return why;
}

// False on machines whose loopback has no IPv6 address; "localhost" is then 127.0.0.1 only.
bool HasIpv6Loopback() {
    // Port 0 asks for any free port, so a failure speaks of the address and not of a port in use.
    return WhyCannotBind("::1", 0).empty();
}

// Brackets keep an IPv6 address apart from its port: ::1 and 8611 give [::1]:8611.
std::string HostAndPort(const std::string& host, int port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

bool Serves(Site listener, Site route) {
    return route == Site::kBoth || route == listener;
}

// httplib runs the GET handlers for HEAD as well, so HEAD is accepted wherever GET is.
bool Accepts(Methods methods, const std::string& method) {
    switch (methods) {
    case Methods::kGet: return method == "GET" || method == "HEAD";
    case Methods::kPost: return method == "POST";
    case Methods::kGetAndPost: return method == "GET" || method == "HEAD" || method == "POST";
    }
    return false;
}

// Has to name the same methods as Accepts, since it tells the client of a 405 what would have been
// taken.
const char* AllowHeader(Methods methods) {
    switch (methods) {
    case Methods::kGet: return "GET, HEAD";
    case Methods::kPost: return "POST";
    case Methods::kGetAndPost: return "GET, HEAD, POST";
    }
    return "";
}

// Paths match whole, and the first table that has the path for this site wins. A path that only
// the other site serves gives null, just as an unknown one does.
const Route* FindRoute(Site site, const std::string& path) {
    for (auto routes : {PortalRoutes(), TestRoutes(), FileRoutes(), SlowRoutes()}) {
        auto it = std::ranges::find_if(routes, [&](const Route& route) {
            return route.path == path && Serves(site, route.site);
        });
        if (it != routes.end()) {
            return &*it;
        }
    }
    return nullptr;
}

bool IsHtml(const httplib::Response& response) {
    return response.get_header_value("Content-Type").starts_with("text/html");
}

}  // namespace

PortalServer::PortalServer(const Options& options)
    : options_(options),
      context_{accounts_, stop_, options.loadBeacon, options.portalPort, options.tricklePort},
      trickle_(log_, stop_, options.publicPort, options.loadBeacon) {}

// After main's own Stop, this second call finds no listeners left to stop or join.
PortalServer::~PortalServer() { Stop(); }

// The handlers keep this and copies of site and port, so the PortalServer has to outlive the
// server.
std::unique_ptr<httplib::Server> PortalServer::MakeServer(Site site, int port) {
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server->set_socket_options(SocketOptions);
    server->set_payload_max_length(site == Site::kPublic ? kMaxPublicPayloadBytes : kMaxPayloadBytes);
    server->set_keep_alive_timeout(kKeepAliveSeconds);
    server->set_keep_alive_max_count(kKeepAliveRequests);

    // Logged before the body is read and the page is made, so that the log tells when the
    // request arrived, also for the slow and stalled pages.
    server->set_pre_routing_handler([this, port](const httplib::Request& request,
                                                 httplib::Response&) {
        log_.Write(request.method, port, request.target);
        return httplib::Server::HandlerResponse::Unhandled;
    });

    auto dispatch = [this, site](const httplib::Request& request, httplib::Response& response) {
        if (options_.delayMs > 0)
            stop_.SleepFor(std::chrono::milliseconds(options_.delayMs));
        Dispatch(site, request, response);
    };
    if (site == Site::kPublic)
        AddSlowUpload(*server, context_);  // ahead of the dispatch, which reads bodies whole
    // Methods that no route takes are registered too, so that Dispatch can answer them, say PUT on
    // a GET page, with 405 and an Allow header.
    server->Get(".*", dispatch);
    server->Post(".*", dispatch);
    server->Put(".*", dispatch);
    server->Patch(".*", dispatch);
    server->Delete(".*", dispatch);
    server->Options(".*", dispatch);

    // Error statuses without a page of their own (unknown path, body too large, ...).
    auto errorPage = [this](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        std::string html = ErrorPage(response.status);
        // Dispatch adds no beacon to an empty body, so an error page gets its beacon here, and
        // only once.
        if (options_.loadBeacon) {
            html = WithLoadBeacon(std::move(html), request.target);
        }
        response.set_content(html, std::string(kHtml));
        return httplib::Server::HandlerResponse::Handled;
    };
    // The explicit type picks the overload whose return value tells httplib if the response was
    // handled; the lambda would fit the one returning void too.
    server->set_error_handler(httplib::Server::HandlerWithResponse(errorPage));
    // The request is named as in the log, so that no byte of it can break the line.
    server->set_exception_handler([port](const httplib::Request& request,
                                         httplib::Response& response, std::exception_ptr error) {
        std::string what = "failed";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "tandrel-demo-portal: %s: %s\n",
                     LogLine(request.method, port, request.target).c_str(), what.c_str());
        // The body is left empty for the error handler, which then makes the page for 500.
        response.status = 500;
    });
    return server;
}

void PortalServer::Dispatch(Site site, const httplib::Request& request,
                            httplib::Response& response) {
    // Redirects come first so that they can stand in for any page or file, whatever the site or
    // method. With /a=/b, a request for /a?x=1 goes to /b without its query; of two entries for
    // one path, the first wins.
    for (const auto& [path, target] : options_.redirects) {
        if (request.path == path) {
            response.set_redirect(target, 302);
            return;
        }
    }
    // Without a files folder the prefix has no special meaning here and the path goes on to the
    // route tables.
    if (!options_.filesFolder.empty() && request.path.starts_with(kTestFilesPath)) {
        if (!Accepts(Methods::kGet, request.method)) {
            response.status = 405;
            response.set_header("Allow", AllowHeader(Methods::kGet));
            return;
        }
        ServeTestFile(options_.filesFolder, request, response);
        return;
    }
    const Route* route = FindRoute(site, request.path);
    if (!route) {
        response.status = 404;
        return;
    }
    if (!Accepts(route->methods, request.method)) {
        response.status = 405;
        response.set_header("Allow", AllowHeader(route->methods));
        return;
    }
    route->handler(context_, request, response);
    // Done after the handler, when type and body are known; an answer with nothing in its body is
    // left as it is.
    if (options_.loadBeacon && IsHtml(response) && !response.body.empty()) {
        response.body = WithLoadBeacon(std::move(response.body), request.target);
    }
}

std::string PortalServer::Start() {
    struct Plan {
        Site site;
        const char* host;
        int port;
    };
    const Plan plans[] = {
        {Site::kPortal, "127.0.0.1", options_.portalPort},
        {Site::kPublic, "127.0.0.1", options_.publicPort},
        {Site::kPublic, "::1", options_.publicPort},
    };
    // The addresses in the table are all bound before any listener thread starts, so a failure
    // here leaves no thread to join.
    for (const Plan& plan : plans) {
        auto server = MakeServer(plan.site, plan.port);
        if (!server->bind_to_port(plan.host, plan.port)) {
            // Only a missing IPv6 loopback is passed over; ::1 with its port in use is an error
            // like the others.
            if (std::string_view(plan.host) == "::1" && !HasIpv6Loopback()) {
                std::fprintf(stderr, "tandrel-demo-portal: this machine has no IPv6 loopback; "
                                     "the public site listens on 127.0.0.1 only\n");
                continue;
            }
            std::string why = WhyCannotBind(plan.host, plan.port);
            listeners_.clear();
            return "cannot listen on " + HostAndPort(plan.host, plan.port) + ": " +
                   (why.empty() ? "the port is taken" : why);
        }
        listeners_.push_back({plan.site, plan.host, plan.port, std::move(server), {}});
    }
    if (options_.tricklePort) {
        std::string why = trickle_.Start(options_.tricklePort);
        if (!why.empty()) {
            listeners_.clear();
            return why;
        }
    }
    for (Listener& listener : listeners_) {
        httplib::Server* server = listener.server.get();
        std::string where = HostAndPort(listener.host, listener.port);
        listener.thread = std::thread([this, server, where] {
            server->listen_after_bind();
            // Stop sets stopping_ before it stops the servers, so a loop that ends while it is
            // false has ended by itself.
            if (!stopping_) {
                // Nothing serves this socket any more: end the run rather than go on half deaf.
                std::fprintf(stderr, "tandrel-demo-portal: stopped listening on %s\n",
                             where.c_str());
                failed_ = true;
                // Sent to the whole process, so that main's sigwait takes it, or finds it pending
                // if it comes early; a signal to this thread alone would stay blocked. failed_ is
                // set before, so that main then returns 1.
                kill(getpid(), SIGTERM);
            }
        });
    }
    // Until a server runs its loop, stop() would not reach it; so wait for all of them.
    for (Listener& listener : listeners_) {
        // A loop that ends before it was seen running sets failed_; without that check this wait
        // would never finish.
        while (!listener.server->is_running() && !failed_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (failed_) {
        Stop();
        return "a listener ended as soon as it started";
    }
    return {};
}

std::string PortalServer::Description() const {
    std::string portal;
    std::string publicSite;
    for (const Listener& listener : listeners_) {
        std::string& text = listener.site == Site::kPortal ? portal : publicSite;
        text += (text.empty() ? "" : " and ") + HostAndPort(listener.host, listener.port);
    }
    return "listening on " + portal + " (portal) and " + publicSite + " (public site)";
}

void PortalServer::Stop() {
    stopping_ = true;
    stop_.Raise();
    // All servers are told to stop before the first join, so their waits for idle connections
    // overlap instead of adding up.
    for (Listener& listener : listeners_) {
        listener.server->stop();
    }
    for (Listener& listener : listeners_) {
        if (listener.thread.joinable()) {
            listener.thread.join();
        }
    }
    // Cleared only after the joins, as the threads use the servers through plain pointers.
    listeners_.clear();
    trickle_.Stop();
}

}  // namespace portal
