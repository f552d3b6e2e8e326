// The portal's address table: which handler answers which path, on which host, to which methods.
#pragma once

#include <httplib.h>

#include <span>
#include <string_view>

#include "accounts.h"
#include "stop_signal.h"

namespace portal {

enum class Site { kPortal, kPublic, kBoth };
enum class Methods { kGet, kPost, kGetAndPost };  // HEAD goes with GET

// What the handlers share for one run.
struct Context {
    AccountStore& accounts;
    StopSignal& stop;
    bool loadBeacon;
    int portalPort;  // for test pages that lead to the portal from either host
    int tricklePort = 0;  // the trickling host's (trickle_host.h); 0 when there is none
};

using RouteHandler = void (*)(Context& context, const httplib::Request& request,
                              httplib::Response& response);

struct Route {
    Site site;
    Methods methods;
    std::string_view path;  // matched exactly against the decoded path
    RouteHandler handler;
};

// The pages of the two hosts (portal_routes.cpp), the pages for tests (test_routes.cpp,
// slow_pages.cpp) and those around the files of --files (file_routes.cpp).
std::span<const Route> PortalRoutes();
std::span<const Route> TestRoutes();
std::span<const Route> SlowRoutes();
std::span<const Route> FileRoutes();

constexpr std::string_view kHtml = "text/html; charset=utf-8";

}  // namespace portal
