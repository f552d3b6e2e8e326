// The command line of tandrel-demo-portal, read with getopt_long.
#include "options.h"

#include <getopt.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace portal {

// Turns argv into an Options value, or into one message that says what is wrong with it.
// ParseOptions walks the long options with getopt_long, hands ports and redirects to small
// checkers and returns at the first bad one; after the loop it refuses stray arguments and
// colliding ports. Options may be half filled when error is set, so a caller has to look at error
// first, as main does. The usage text repeats the defaults and limits and has to change with them.
const char* const kUsage =
    "Usage: tandrel-demo-portal [--portal-port N] [--public-port N] [--load-beacon]\n"
    "                           [--delay-ms N] [--redirect PATH=TARGET]... [--files DIR]\n"
    "                           [--trickle-port N]\n"
    "Serves the portal pages (/chuzhong/personal/) on 127.0.0.1:8610 and the public site\n"
    "pages (/company/client/) on 127.0.0.1:8611 and [::1]:8611, and test pages (/test/) on\n"
    "both. One line per request on standard output: METHOD PORT PATH[?QUERY].\n"
    "\n"
    "  --portal-port N  port of the portal pages (default 8610)\n"
    "  --public-port N  port of the public site pages (default 8611)\n"
    "  --load-beacon    every HTML page requests /__loaded?page=<its path> when it has loaded\n"
    "  --delay-ms N     answer every request N milliseconds late (0 to 30000)\n"
    "  --redirect PATH=TARGET\n"
    "                   answer PATH (any query) with a redirect (302) to TARGET on the same\n"
    "                   host; both begin with '/'; may be given more than once\n"
    "  --files DIR      serve the files of the folder DIR as /test/files/NAME\n"
    "  --trickle-port N serve /test/trickle (an answer that trickles for 36 s) and\n"
    "                   /test/silent (none at all) on 127.0.0.1:N\n"
    "  --help           show this text\n";

namespace {

constexpr int kMaxDelayMs = 30000;

// getopt_long returns these ids, and 1 to 8 stay clear of its own answers: -1 at the end, ':' for
// a missing value and '?' for an unknown option.
enum OptionId {
    kPortalPort = 1, kPublicPort, kLoadBeacon, kDelay, kRedirect, kFiles, kTricklePort, kHelp
};

const option kLongOptions[] = {
    {"portal-port", required_argument, nullptr, kPortalPort},
    {"public-port", required_argument, nullptr, kPublicPort},
    {"load-beacon", no_argument, nullptr, kLoadBeacon},
    {"delay-ms", required_argument, nullptr, kDelay},
    {"redirect", required_argument, nullptr, kRedirect},
    {"files", required_argument, nullptr, kFiles},
    {"trickle-port", required_argument, nullptr, kTricklePort},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// A port is a whole decimal number from 1 to 65535; 0 (any port) would leave the log
// without a port the reader can expect.
bool ParsePort(const char* text, int& port) {
    const char* end = text + std::strlen(text);
    auto [rest, ec] = std::from_chars(text, end, port);
    // from_chars takes no leading space or plus sign, and rest == end turns down trailing text, as
    // in 8610x. A number like 70000 is still written to port before the range check refuses it, so
    // port counts only when this returns true.
    return ec == std::errc() && rest == end && port >= 1 && port <= 65535;
}

// "PATH=TARGET", both paths of this host: a redirect never leads the client elsewhere.
bool ParseRedirect(const char* text, std::pair<std::string, std::string>& redirect) {
    std::string_view value = text;
    auto equals = value.find('=');
    if (equals == std::string_view::npos)
        return false;
    // Split at the first '=', so TARGET may hold more of them: /a=/b?x=1 gives /a and /b?x=1.
    redirect = {std::string(value.substr(0, equals)), std::string(value.substr(equals + 1))};
    auto isPath = [](const std::string& path) {
        // A lone / is too short to pass, //host/x would be read by a browser as another host, and
        // a line break would end the Location header early.
        return path.size() > 1 && path[0] == '/' && path[1] != '/' &&
               path.find_first_of("\r\n") == std::string::npos;
    };
    // PATH is compared with the request's path without its query, so one holding '?' could never
    // match.
    return isPath(redirect.first) && isPath(redirect.second) &&
           redirect.first.find('?') == std::string::npos;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    opterr = 0;  // our own messages instead of getopt's
    // getopt keeps its place in globals; resetting it lets this function run again, though not in
    // two threads at once.
    optind = 1;
    int id;
    // There are no short options; the ':' makes a missing value come back as ':' instead of '?',
    // so that each gets its own message.
    while ((id = getopt_long(argc, argv, ":", kLongOptions, nullptr)) != -1) {
        switch (id) {
        case kPortalPort:
            if (!ParsePort(optarg, options.portalPort)) {
                parsed.error = std::string("--portal-port: '") + optarg +
                               "' is not a port number from 1 to 65535";
                return parsed;
            }
            break;
        case kPublicPort:
            if (!ParsePort(optarg, options.publicPort)) {
                parsed.error = std::string("--public-port: '") + optarg +
                               "' is not a port number from 1 to 65535";
                return parsed;
            }
            break;
        case kLoadBeacon:
            options.loadBeacon = true;
            break;
        case kDelay: {
            const char* end = optarg + std::strlen(optarg);
            auto [rest, ec] = std::from_chars(optarg, end, options.delayMs);
            // from_chars accepts a minus sign, so -5 parses and has to be refused here; 0 and
            // 30000 both pass.
            if (ec != std::errc() || rest != end || options.delayMs < 0 ||
                options.delayMs > kMaxDelayMs) {
                parsed.error = std::string("--delay-ms: '") + optarg +
                               "' is not a number of milliseconds from 0 to 30000";
                return parsed;
            }
            break;
        }
        case kRedirect: {
            std::pair<std::string, std::string> redirect;
            if (!ParseRedirect(optarg, redirect)) {
                parsed.error = std::string("--redirect: '") + optarg +
                               "' is not PATH=TARGET with two paths of this host (no query in PATH)";
                return parsed;
            }
            options.redirects.push_back(std::move(redirect));
            break;
        }
        case kFiles:
            if (!std::filesystem::is_directory(optarg)) {
                parsed.error = std::string("--files: '") + optarg + "' is not a folder";
                return parsed;
            }
            options.filesFolder = optarg;
            break;
        case kTricklePort:
            if (!ParsePort(optarg, options.tricklePort)) {
                parsed.error = std::string("--trickle-port: '") + optarg +
                               "' is not a port number from 1 to 65535";
                return parsed;
            }
            break;
        case kHelp:
            // Parsing goes on after --help, so a later mistake still sets error, which main checks
            // before help.
            options.help = true;
            break;
        case ':':
            parsed.error = std::string(argv[optind - 1]) + " needs a value";
            return parsed;
        default:
            parsed.error = std::string("unknown option '") + argv[optind - 1] + "'";
            return parsed;
        }
    }
    if (optind < argc) {
        parsed.error = std::string("unexpected argument '") + argv[optind] + "'";
        return parsed;
    }
    // Compared only after the loop, when defaults and given values are settled: --portal-port 8611
    // alone clashes with the default public port, while adding --public-port 8610 swaps the two.
    // An unset trickle port is 0, which neither of the others can be.
    if (options.portalPort == options.publicPort) {
        parsed.error = "the portal and the public site need two different ports";
    } else if (options.tricklePort == options.portalPort ||
               options.tricklePort == options.publicPort) {
        parsed.error = "the trickling host needs a port of its own";
    }
    return parsed;
}

}  // namespace portal
