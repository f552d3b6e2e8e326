// Waiting in tests by running the main loop.
#include "tests/browser/main_loop.h"

#include <glib.h>

namespace browser_test {

namespace {

gboolean Wake(gpointer) {
    return G_SOURCE_CONTINUE;
}

}  // namespace

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Wakes the loop now and then, so conditions that no event announces are seen too.
    guint tick = g_timeout_add(20, Wake, nullptr);
    bool result = done();
    while (!result && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        result = done();
    }
    g_source_remove(tick);
    return result;
}

void RunFor(std::chrono::milliseconds time) {
    RunUntil([] { return false; }, time);
}

}  // namespace browser_test
