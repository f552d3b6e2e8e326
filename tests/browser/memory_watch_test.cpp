// Which web processes the memory watch finds, and which it would end, in a made-up /proc.
#include "browser/memory_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct FakeProcess {
    pid_t pid;
    const char* comm;
    unsigned long residentMb;
    std::vector<std::vector<pid_t>> childrenByThread;  // one list per thread
};

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void Make(const fs::path& root, const FakeProcess& process) {
    fs::path dir = root / std::to_string(process.pid);
    Write(dir / "comm", std::string(process.comm) + "\n");
    unsigned long pages = process.residentMb * 1024 * 1024 / sysconf(_SC_PAGESIZE);
    Write(dir / "statm", std::to_string(pages * 2) + " " + std::to_string(pages) + " 0 0 0 0 0\n");
    pid_t task = process.pid;
    for (const auto& children : process.childrenByThread) {
        std::string list;
        for (pid_t child : children)
            list += std::to_string(child) + " ";
        Write(dir / "task" / std::to_string(task++) / "children", list);
    }
    if (process.childrenByThread.empty())
        Write(dir / "task" / std::to_string(task) / "children", "");
}

// The client (100) starts its web process in a sandbox from a thread of its own, and a
// network process; elsewhere on the machine runs another program's web process.
TEST(MemoryWatch, FindsTheWebProcessesBelowThisOneAndEndsOnlyThoseOverTheCeiling) {
    TempDir proc;  // a made-up /proc
    const fs::path root = proc.Path();
    ASSERT_FALSE(root.empty());
    const FakeProcess processes[] = {
        {100, "tandrel-client", 80, {{300}, {200}}},
        {200, "bwrap", 1, {{201}}},
        {201, "bwrap", 1, {{202, 203}}},
        {202, "WebKitWebProces", 2000, {}},
        {203, "WebKitWebProces", 1500, {}},
        {300, "WebKitNetworkPr", 3000, {}},
        {400, "WebKitWebProces", 4000, {}},  // not the client's
    };
    for (const FakeProcess& process : processes)
        Make(root, process);

    const std::vector<pid_t> web = browser::WebProcessesBelow(root, 100);
    EXPECT_EQ(web, (std::vector<pid_t>{202, 203}));
    struct Case {
        unsigned ceilingMb;
        std::vector<pid_t> ended;
    };
    const Case cases[] = {{1536, {202}}, {1499, {202, 203}}, {2000, {}}, {100000, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(browser::ProcessesOver(root, web, c.ceilingMb), c.ended) << c.ceilingMb;
    // A process that ended between the walk and the look is over nothing.
    fs::remove_all(root / "203");
    EXPECT_EQ(browser::ProcessesOver(root, web, 1499), (std::vector<pid_t>{202}));
    EXPECT_EQ(browser::WebProcessesBelow(root, 100), (std::vector<pid_t>{202}));
    EXPECT_TRUE(browser::WebProcessesBelow(root, 999).empty());
}

}  // namespace
