// A stuck or ended web process on the real client: a section click escapes a page whose script
// never returns, after the web process is killed every pane shows its page again, and a page
// without end is ended near the memory limit with the error page.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

#include "browser/memory_watch.h"
#include "client_fixture.h"

namespace e2e {
namespace {

// The proportional set size of `pid`, in MB; 0 once it is gone.
long PssMb(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.starts_with("Pss:"))
            return std::atol(line.c_str() + 4) / 1024;
    }
    return 0;
}

// The resident size of `pid`, in MB, as the client's memory watch reads it; 0 once it is gone.
long ResidentMb(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// The same for `pid` and everything below it.
long TreePssMb(pid_t pid) {
    long mb = PssMb(pid);
    for (pid_t below : Descendants(pid, ""))
        mb += PssMb(below);
    return mb;
}

// The engine's web process names itself by its executable, cut to the kernel's 15 characters.
constexpr char kWebProcessName[] = "WebKitWebProces";

// Endless, as fast as the client takes it: the page's parsing then holds back the engine's own
// memory checks, which alone let the process grow past 3 GB.
constexpr char kEndlessPage[] = "/test/endless.html";

// The client's watch ends a web process over its ceiling at its next look, within 250 ms, in
// which the endless page grows by up to some 110 MB: it was ended 20 to 50 MB over. The engine's
// own end, which the page holds back, came at 2.3 to 10 GB.
constexpr long kWithinOneLookOfTheCeilingMb = browser::kWebProcessCeilingMb + 256;

class ProcessEndTest : public ClientTest {
protected:
    // Every page reports its load to the portal (the fixture's portal does), so the log says
    // what each pane shows.
    void SetUp() override {
        ClientTest::SetUp();
        StartWithFirstPages({"--redirect",
                             "/chuzhong/personal/ph.aspx=/test/busy.html", "--redirect",
                             std::string("/chuzhong/personal/basic.aspx=") + kEndlessPage});
    }

    size_t Count(const std::string& request) const {
        auto requests = RequestsAndLoads();
        return std::count(requests.begin(), requests.end(), request);
    }
    // Waits until `request` has been logged `count` times.
    bool WaitForCount(const std::string& request, size_t count, std::chrono::milliseconds timeout) {
        return WaitUntil([&] { return Count(request) >= count; }, timeout);
    }
};

TEST_F(ProcessEndTest, ASectionClickEscapesAPageThatNeverReturns) {
    ClickAt(412, 68);  // today's ranking, which the portal sends to the busy page
    ASSERT_TRUE(WaitForRequest(LoadReport("/test/busy.html"), 15s));
    std::this_thread::sleep_for(1000ms);  // its script starts 200 ms after the load
    const auto clicked = Clock::now();
    ClickAt(180, 68);  // cloud resources
    EXPECT_TRUE(WaitUntil([&] {
        return Count(LoadReport("/chuzhong/personal/showlist.aspx?c=208")) > 0;
    }, 6s)) << "the section's page did not load within 6 s of the click";
    std::printf("section page loaded %lld ms after the click\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                    Clock::now() - clicked).count()));
}

TEST_F(ProcessEndTest, AfterTheWebProcessIsKilledEveryPaneShowsItsPageAgain) {
    ClickAt(180, 68);  // cloud resources in the main pane
    const std::string mainPage = LoadReport("/chuzhong/personal/showlist.aspx?c=208");
    ASSERT_TRUE(WaitForRequest(mainPage, 15s));
    WaitForQuiet(800ms);
    HoverAt(450, 12);
    const Screenshot sidePanel = x_.Capture(ScreenX(728), ScreenY(203), 198, 400);
    const Screenshot mainPane = x_.Capture(ScreenX(20), ScreenY(200), 600, 300);
    const std::string panels[] = {mainPage, LoadReport("/company/client/res_right.aspx")};
    std::vector<size_t> before;
    for (const std::string& page : panels)
        before.push_back(Count(page));

    std::vector<pid_t> processes = Descendants(client_->Pid(), kWebProcessName);
    ASSERT_FALSE(processes.empty()) << "no web process below the client";
    for (pid_t pid : processes)
        kill(pid, SIGKILL);

    for (size_t i = 0; i < std::size(panels); ++i)
        EXPECT_TRUE(WaitForCount(panels[i], before[i] + 1, 15s)) << panels[i] << " not again";
    WaitForQuiet(800ms);
    for (size_t i = 0; i < std::size(panels); ++i)
        EXPECT_EQ(Count(panels[i]), before[i] + 1) << panels[i] << " loaded more than once";
    HoverAt(450, 12);
    EXPECT_TRUE(WaitUntil([&] {
        return x_.Capture(ScreenX(728), ScreenY(203), 198, 400).pixels == sidePanel.pixels;
    }, 5s)) << "the side panel does not show its page as it was";
    EXPECT_TRUE(WaitUntil([&] {
        return x_.Capture(ScreenX(20), ScreenY(200), 600, 300).pixels == mainPane.pixels;
    }, 5s)) << "the main pane does not show its page as it was";
    EXPECT_FALSE(Descendants(client_->Pid(), kWebProcessName).empty()) << "no new web process";
}

// Before, such a page took the client to gigabytes and froze every pane. The web process is
// ended near its limit (1 GB for the engine, 1.5 GB resident for the client's own watch), the
// main pane shows the error page at once (loading the page again would only end the process
// again), the other panes load their pages again, and the memory is given back.
TEST_F(ProcessEndTest, AnEndlessPageEndsNearTheMemoryLimitWithTheErrorPage) {
    const std::string sidePanel = LoadReport("/company/client/res_right.aspx");
    const size_t sidePanelBefore = Count(sidePanel);
    ClickAt(524, 68);  // personal information, which the portal sends to the endless page
    ASSERT_TRUE(WaitForRequest(std::string("GET ") + kEndlessPage));
    std::vector<pid_t> web = Descendants(client_->Pid(), kWebProcessName);
    ASSERT_EQ(web.size(), 1u) << "one web process serves every pane";
    long peak = ResidentMb(web[0]);
    ASSERT_GT(peak, 0) << "the web process's memory cannot be read";
    bool ended = false;
    // Not waited for beyond the bound: a process left to grow takes gigabytes more.
    WaitUntil([&] {
        peak = std::max(peak, ResidentMb(web[0]));
        ended = Count(sidePanel) > sidePanelBefore;  // loaded again: the process ended
        return ended || peak >= kWithinOneLookOfTheCeilingMb;
    }, 90s);
    std::printf("peak of the web process: %ld MB resident\n", peak);
    EXPECT_LT(peak, kWithinOneLookOfTheCeilingMb) << "well over the client's ceiling";
    ASSERT_TRUE(ended) << "the web process was not ended; " << peak << " MB";
    std::string text;
    EXPECT_TRUE(WaitUntil([&] {
        text = MainPaneText();
        return text.find("页面没能打开") != std::string::npos;
    }, 10s)) << text;
    EXPECT_NE(text.find("内存"), std::string::npos) << text;
    EXPECT_NE(text.find(kEndlessPage), std::string::npos) << text;
    WaitForQuiet(1500ms);
    EXPECT_EQ(Count(sidePanel), sidePanelBefore + 1);
    EXPECT_EQ(Count(std::string("GET ") + kEndlessPage), 1u) << "the endless page was loaded again";
    EXPECT_TRUE(WaitUntil([&] { return TreePssMb(client_->Pid()) < 512; }, 10s))
        << "still " << TreePssMb(client_->Pid()) << " MB";
}

}  // namespace
}  // namespace e2e
