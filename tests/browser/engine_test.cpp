// How the engine's module is loaded: its own libraries first, unless something replaces
// functions for the whole process.
#include <dlfcn.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "browser/engine.h"
#include "tests/support/temp_dir.h"

namespace browser_test {
namespace {

TEST(EngineTest, BindsItsOwnLibrariesFirstOnlyWhereNothingIsPreloadedOrAudited) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    struct Case {
        const char* preload;  // LD_PRELOAD
        const char* audit;    // LD_AUDIT
        const char* listed;   // what /etc/ld.so.preload holds; nullptr: no such file
        bool bindsFirst;
    } cases[] = {
        {nullptr, nullptr, nullptr, true},
        {"", "", "", true},
        {nullptr, nullptr, " \n\t\n", true},
        {"libjemalloc.so.2", nullptr, nullptr, false},
        {nullptr, "libaudit-trace.so", nullptr, false},
        {nullptr, nullptr, "/usr/lib/x86_64-linux-gnu/libgtk3-nocsd.so.0\n", false},
        {"", nullptr, "  /opt/shim.so", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string file = (dir.Path() / ("ld.so.preload." + std::to_string(n++))).string();
        SCOPED_TRACE(std::string("LD_PRELOAD ") + (c.preload ? c.preload : "unset") +
                     ", LD_AUDIT " + (c.audit ? c.audit : "unset") + ", preload file " +
                     (c.listed ? "\"" + std::string(c.listed) + "\"" : "missing"));
        if (c.listed)
            std::ofstream(file) << c.listed;
        EXPECT_EQ(browser::MayBindEngineFirst(c.preload, c.audit, file.c_str()), c.bindsFirst);
    }
}

// The flags the module is loaded with read this process's own environment: a library preloaded
// or an audit module named there keeps the usual order, whatever the machine's preload file says.
TEST(EngineTest, TheModuleIsLoadedInTheUsualOrderWhereTheEnvironmentPreloadsOrAudits) {
    struct Case {
        const char* variable;
        const char* value;
    } cases[] = {
        {"LD_PRELOAD", "libm.so.6"},
        {"LD_AUDIT", "libaudit-trace.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        const char* was = getenv(c.variable);
        std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
        setenv(c.variable, c.value, 1);
        int flags = browser::EngineLoadFlags();
        if (before)
            setenv(c.variable, before->c_str(), 1);
        else
            unsetenv(c.variable);
        EXPECT_EQ(flags & RTLD_DEEPBIND, 0);
    }
}

}  // namespace
}  // namespace browser_test
