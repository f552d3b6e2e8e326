// The browser tests' entry point: a scratch home, the toolkit's application object, the tests.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "browser/webkit_engine.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    // A home and a runtime directory of this run's own, so that a test can see what the
    // engine writes, and nothing of the user's settings leaks in. Set before GTK reads them.
    char scratch[] = "/tmp/browser-tests-XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    std::filesystem::path home = std::filesystem::path(scratch) / "home";
    std::filesystem::path runtime = std::filesystem::path(scratch) / "runtime";
    std::filesystem::create_directory(home);
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        unsetenv(name);

    browser::UseEngine(browser::WebKitEngine());  // linked in, not loaded
    int result;
    {
        tk::TApplication application(argc, argv);
        application.SetTitle("browser tests");
        result = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(scratch);
    return result;
}
