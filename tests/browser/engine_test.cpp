// How the engine's module is loaded: its own libraries first, unless something replaces
// functions for the whole process.
#include <fstream>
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

}  // namespace
}  // namespace browser_test
