// tandrel-demo-portal: the local stand-in for the platform's portal server and public site.
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include "options.h"
#include "portal_server.h"

int main(int argc, char** argv) {
    portal::ParsedOptions parsed = portal::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tandrel-demo-portal: %s\nTry 'tandrel-demo-portal --help'.\n",
                     parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(portal::kUsage, stdout);
        return 0;
    }

    // SIGINT and SIGTERM are taken by sigwait below; blocked before any thread starts, so
    // that no server thread is interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A reader of the log that went away must not end the portal.
    signal(SIGPIPE, SIG_IGN);

    portal::PortalServer server(parsed.options);
    std::string error = server.Start();
    if (!error.empty()) {
        std::fprintf(stderr, "tandrel-demo-portal: %s\n", error.c_str());
        return 2;
    }
    std::fprintf(stderr, "tandrel-demo-portal: %s\n", server.Description().c_str());

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return server.Failed() ? 1 : 0;
}
