// The engine quirks: the driver workaround leaves the user's choice alone; the sandbox probe.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "browser/compat.h"

namespace browser_test {
namespace {

// A value already set wins even when it contradicts the need: with needed true and "0" set, "0"
// stays and "1" is not written.
TEST(CompatTest, DmabufRendererGoesOffWhenNeededUnlessTheUserChose) {
    struct Case {
        bool needed;
        const char* userValue;  // nullptr: not set
        const char* expected;
    } cases[] = {
        {true, nullptr, "1"},
        {true, "0", "0"},
        {false, nullptr, nullptr},
        {false, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("needed ") + (c.needed ? "yes" : "no") + ", user value " +
                     (c.userValue ? c.userValue : "unset"));
        // The environment belongs to the whole process, so each case sets or clears the variable
        // first; otherwise the "1" left by the first case would pass for a user's choice.
        if (c.userValue)
            setenv("WEBKIT_DISABLE_DMABUF_RENDERER", c.userValue, 1);
        else
            unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
        browser::compat::DisableDmabufRendererIfNeeded(c.needed);
        const char* value = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
        if (c.expected)
            EXPECT_STREQ(value, c.expected);
        else
            EXPECT_EQ(value, nullptr);
    }
    unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
}

// One path does not exist; the other starts but exits with failure.
TEST(CompatTest, SandboxProbeFailsWithAReasonWhereBubblewrapCannotRun) {
    for (const char* bubblewrap : {"/nonexistent/bwrap", "/bin/false"}) {
        SCOPED_TRACE(bubblewrap);
        // Fresh for each path, so an earlier reason cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(browser::compat::SandboxWorks(bubblewrap, why));
        EXPECT_NE(why, "");
    }
}

}  // namespace
}  // namespace browser_test
