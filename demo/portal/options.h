// The command line of tandrel-demo-portal.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace portal {

struct Options {
    int portalPort = 8610;   // portal pages, 127.0.0.1
    int publicPort = 8611;   // public site pages, 127.0.0.1 and [::1]
    bool loadBeacon = false; // every HTML page reports its load event
    int delayMs = 0;         // every answer waits this long first, to watch a page load
    int tricklePort = 0;     // the trickling and silent host, 127.0.0.1; 0: none
    // Paths answered with a redirect to another path of the same host, in place of their
    // page: how a test puts a page of its choice where the client looks.
    std::vector<std::pair<std::string, std::string>> redirects;
    // A folder whose files are served under /test/files/; none when empty.
    std::string filesFolder;
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was good
};

ParsedOptions ParseOptions(int argc, char** argv);

extern const char* const kUsage;

}  // namespace portal
