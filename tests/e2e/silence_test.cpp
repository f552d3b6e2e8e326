// Slow hosts on the real client: a 200 MB upload at 2 MB/s arrives whole and its answer shows,
// a page whose answer trickles in for 36 s shows, a sign-in sheet stays a minute and signs in,
// and only a host that sends nothing gets the error page after 30 s. 重试 after a failed form
// asks before the form goes again, and then sends it whole.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kNoAnswer[] = "服务器在 30 秒内没有应答。";
constexpr char kQuestion[] = "重新提交表单";  // the question's title
constexpr std::uint64_t kUploadBytes = 200ull * 1024 * 1024;
const std::vector<std::string> kLinksPage = {
    "--redirect", "/company/client/res_main.aspx=/test/slow.html", "--trickle-port", "8612"};
const std::vector<std::string> kUploadPage = {
    "--redirect", "/company/client/res_main.aspx=/test/slow_upload.html"};

// The start page's pane, where the portal's redirect puts the test page: client coordinates
// of a point of that page.
int PageX(int x) { return 1 + x; }
int PageY(int y) { return 153 + y; }

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class SilenceTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        char scratch[] = "/tmp/tandrel-silence-XXXXXX";
        ASSERT_TRUE(mkdtemp(scratch));
        home_ = scratch;
    }
    void TearDown() override {
        ClientTest::TearDown();
        fs::remove_all(home_);
    }

    // The portal, and the client with a home of its own.
    void Start(const std::vector<std::string>& portalOptions) {
        StartPortal(portalOptions);
        if (HasFatalFailure())
            return;
        StartClient({}, {"HOME=" + home_.string()});
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
    }

    bool WaitForWindow(const std::string& title, bool shown = true) {
        return WaitUntil([&] { return Shows(title) == shown; }, 10s);
    }
    bool WaitForText(const std::string& text, std::chrono::milliseconds timeout,
                     std::string& page) {
        return WaitUntil([&] {
            page = MainPaneText();
            return page.find(text) != std::string::npos;
        }, timeout);
    }
    // Link `n` (from 0) of the links page.
    void ClickLink(int n) { ClickAt(PageX(200), PageY(28 + 60 * n)); }
    // The upload form's buttons.
    void ClickFileButton() { ClickAt(PageX(170), PageY(40)); }
    void ClickSend() { ClickAt(PageX(170), PageY(120)); }

    fs::path home_;
};

// The file is made here, sparse: 200 MB that take no room.
TEST_F(SilenceTest, ABigUploadAtTwoMegabytesASecondArrivesWholeAndItsAnswerShows) {
    ASSERT_NO_FATAL_FAILURE(Start(kUploadPage));
    const fs::path video = home_ / "lesson-video.mp4";
    int fd = open(video.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(kUploadBytes)), 0);
    close(fd);

    ClickFileButton();
    ASSERT_TRUE(WaitForWindow("选择要上传的文件")) << "no open dialog";
    x_.Key("Down");  // the one file in HOME, where the dialog opens
    x_.Key("Return");
    ASSERT_TRUE(WaitForWindow("选择要上传的文件", false));
    ClickSend();
    ASSERT_TRUE(WaitForRequest("POST /test/slow_upload"));
    const Clock::time_point sent = Clock::now();
    // The answer's load, looking every 10 s whether the error page came in its place.
    std::string page;
    bool answered = false;
    while (!answered && SecondsSince(sent) < 200) {
        answered = WaitForLoad("/test/slow_upload", 0, 10s);
        if (!answered) {
            page = MainPaneText();
            ASSERT_EQ(page.find(kNoAnswer), std::string::npos)
                << "cut off " << SecondsSince(sent) << " s after the request: " << page;
        }
    }
    ASSERT_TRUE(answered) << "no answer shown";
    const double seconds = SecondsSince(sent);
    page = MainPaneText();
    EXPECT_NE(page.find("收到 " + std::to_string(kUploadBytes) + " 字节"), std::string::npos)
        << page;
    EXPECT_NE(page.find("lesson-video.mp4"), std::string::npos) << page;
    EXPECT_NE(page.find("第三单元作业"), std::string::npos) << page;
    EXPECT_EQ(page.find(kNoAnswer), std::string::npos) << page;
    std::printf("upload: %llu bytes, answer shown %.1f s after the request arrived\n",
                static_cast<unsigned long long>(kUploadBytes), seconds);
    RecordProperty("upload_seconds", std::to_string(seconds));
}

// The status line and headers come a byte every two seconds: the page shows after 36 s.
TEST_F(SilenceTest, APageWhoseAnswerTricklesInForThirtySixSecondsShows) {
    ASSERT_NO_FATAL_FAILURE(Start(kLinksPage));
    ClickLink(2);
    ASSERT_TRUE(WaitForRequest("GET /test/trickle"));
    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(WaitForLoad("/test/trickle", 0, 90s)) << "the page did not show";
    const double seconds = SecondsSince(asked);
    std::string page = MainPaneText();
    EXPECT_NE(page.find("36 秒后才完整"), std::string::npos) << page;
    EXPECT_EQ(page.find(kNoAnswer), std::string::npos) << page;
    std::printf("trickle: shown %.1f s after the request arrived\n", seconds);
    RecordProperty("trickle_seconds", std::to_string(seconds));
}

// The server answers 401 at once. The engine's sheet is left a minute (nothing signals that
// it stays, so this wait is fixed); then the credentials typed into it sign in.
TEST_F(SilenceTest, ASignInSheetLeftOpenForAMinuteStillSignsIn) {
    ASSERT_NO_FATAL_FAILURE(Start(kLinksPage));
    ClickLink(1);
    ASSERT_TRUE(WaitForRequest("GET /test/basic_auth"));
    std::this_thread::sleep_for(60s);
    std::string page = MainPaneText();
    EXPECT_EQ(page.find(kNoAnswer), std::string::npos) << "the sheet was replaced: " << page;
    EXPECT_EQ(Loads("/test/basic_auth"), 0u);

    // The sheet has the keyboard in its name field; its password field by its mnemonic.
    ClickAt(PageX(360), PageY(470));  // below the sheet: the pane's window has the keyboard
    x_.Type("teacher");
    x_.Chord({"Alt_L"}, "p");
    x_.Type("jiaoshi2024");
    x_.Key("Return");
    ASSERT_TRUE(WaitForLoad("/test/basic_auth", 0, 20s)) << "not signed in";
    page = MainPaneText();
    EXPECT_NE(page.find("欢迎，teacher"), std::string::npos) << page;
}

// A host that takes the request and sends nothing: the error page, once 30 s have passed.
TEST_F(SilenceTest, AHostThatSendsNothingGetsTheErrorPageAfterThirtySeconds) {
    ASSERT_NO_FATAL_FAILURE(Start(kLinksPage));
    ClickLink(3);
    ASSERT_TRUE(WaitForRequest("GET /test/silent"));
    const Clock::time_point asked = Clock::now();
    std::string page;
    EXPECT_TRUE(WaitForText(kNoAnswer, 60s, page)) << page;
    const double seconds = SecondsSince(asked);
    EXPECT_NE(page.find("页面没能打开"), std::string::npos) << page;
    EXPECT_NE(page.find("/test/silent"), std::string::npos) << page;
    std::printf("silent host: error page %.1f s after the request arrived\n", seconds);
}

// A form sent while the portal was down: 重试 asks first, and the form then goes again with
// its fields and its file.
TEST_F(SilenceTest, RetryAfterAFailedFormAsksBeforeSendingItAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(kUploadPage));
    std::ofstream(home_ / "homework.txt") << std::string(1234, 'h');
    ClickFileButton();
    ASSERT_TRUE(WaitForWindow("选择要上传的文件")) << "no open dialog";
    x_.Key("Down");
    x_.Key("Return");
    ASSERT_TRUE(WaitForWindow("选择要上传的文件", false));
    portal_->Signal(SIGTERM);
    ASSERT_TRUE(portal_->Wait(5s).has_value()) << "the portal did not stop";
    ClickSend();
    std::string page;
    ASSERT_TRUE(WaitForText("重试", 10s, page)) << page;
    EXPECT_NE(page.find("服务器拒绝了连接"), std::string::npos) << page;

    ASSERT_NO_FATAL_FAILURE(StartPortal(kUploadPage));
    // The page's one link takes the focus at the first Tab; Return follows it.
    auto retry = [&] {
        ClickAt(PageX(400), PageY(400));
        x_.Key("Tab");
        x_.Key("Return");
    };
    const std::string post = "POST /test/slow_upload";
    retry();
    ASSERT_TRUE(WaitForWindow(kQuestion)) << "no question";
    x_.Key("Escape");  // 取消
    ASSERT_TRUE(WaitForWindow(kQuestion, false));
    retry();  // asked again: the first answer sent nothing, or its request would be first
    ASSERT_TRUE(WaitForWindow(kQuestion)) << "no question the second time";
    auto requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), post), 0)
        << "sent before the user said so";
    x_.Key("Return");  // 重新提交, the default
    ASSERT_TRUE(WaitForRequest(post));
    ASSERT_TRUE(WaitForLoad("/test/slow_upload"));
    page = MainPaneText();
    EXPECT_NE(page.find("备注：第三单元作业"), std::string::npos) << page;
    EXPECT_NE(page.find("homework.txt"), std::string::npos) << page;
    EXPECT_NE(page.find("收到 1234 字节"), std::string::npos) << page;
    requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), post), 1);
}

}  // namespace
}  // namespace e2e
