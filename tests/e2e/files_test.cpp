// Files on the real client: a download is saved only where the user says, an existing file
// stays whole until a new one has arrived whole, and the upload form sends the chosen file.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "client_fixture.h"
#include "tests/support/file_checks.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::PortalFile;
using test_support::ReadFile;

// The resource list's download links, in client pixels.
constexpr int kLinkX = 100;
constexpr int kSmallY = 548, kLargeY = 570, kHostileY = 592, kBrokenY = 614;
const std::string kSmall = "GET /chuzhong/personal/download.aspx?f=small";
const std::string kBroken = "GET /chuzhong/personal/download.aspx?f=broken";

// The children of `parent` that run the program `name`.
std::vector<pid_t> ChildrenRunning(pid_t parent, const std::string& name) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        std::string stat = ReadFile(entry.path() / "stat");
        auto end = stat.rfind(')');
        if (error || exe.filename() != name || end == std::string::npos)
            continue;
        pid_t ppid = 0;
        std::sscanf(stat.c_str() + end + 1, " %*c %d", &ppid);
        if (ppid == parent)
            children.push_back(pid_t(std::stoi(pid)));
    }
    return children;
}

class FilesTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        char scratch[] = "/tmp/tandrel-files-XXXXXX";
        ASSERT_TRUE(mkdtemp(scratch));
        home_ = scratch;
    }
    void TearDown() override {
        ClientTest::TearDown();
        fs::remove_all(home_);
    }

    // The portal, and the client with a home of its own.
    void Start(const std::vector<std::string>& portalOptions = {}) {
        StartPortal(portalOptions);
        if (HasFatalFailure())
            return;
        StartClient({}, {"HOME=" + home_.string()});
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
    }

    void OpenResourceList() { ClickAndWaitForLoad(180, 68, "/chuzhong/personal/showlist.aspx?c=208"); }

    bool WaitForWindow(const std::string& title, bool shown = true) {
        return WaitUntil([&] { return Shows(title) == shown; }, 10s);
    }

    // In the save dialog: the whole name replaced by `path` (of a file that is not there yet,
    // so that no completion pops up), then Enter.
    void SaveAs(const fs::path& path) {
        x_.Chord({"Control_L"}, "a");
        x_.Type(path.string());
        x_.Key("Return");
    }

    fs::path home_;
};

TEST_F(FilesTest, AnExistingFileStaysWholeWhileAskedAfterCancelAndAfterAFailedReplace) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const fs::path thesis = home_ / "thesis.odt";
    std::ofstream(thesis) << "the only copy";
    OpenResourceList();

    ClickAt(kLinkX, kSmallY);
    ASSERT_TRUE(WaitForWindow("保存文件")) << "no save dialog";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(ReadFile(thesis), "the only copy") << "while the dialog asks";
    x_.Key("Escape");
    ASSERT_TRUE(WaitForWindow("保存文件", false));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(ReadFile(thesis), "the only copy") << "after Cancel";
    EXPECT_EQ(NamesIn(home_), std::vector<std::string>{"thesis.odt"});

    ClickAt(kLinkX, kBrokenY);
    ASSERT_TRUE(WaitForWindow("保存文件"));
    x_.Key("Return");  // the name it proposes, in the folder it starts in: the existing file
    ASSERT_TRUE(WaitForWindow("替换文件")) << "no question before replacing";
    x_.Chord({"Alt_L"}, "r");
    ASSERT_TRUE(WaitForWindow("下载")) << "no progress window";
    ASSERT_TRUE(WaitForRequest(kBroken));
    // The answer breaks off half-way; the part file goes, the old file stays.
    EXPECT_TRUE(WaitUntil([&] { return NamesIn(home_) == std::vector<std::string>{"thesis.odt"}; },
                          10s));
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(ReadFile(thesis), "the only copy") << "after a replace that failed";
    EXPECT_EQ(NamesIn(home_), std::vector<std::string>{"thesis.odt"});
    x_.Key("Escape");  // closes the window, which says why it failed
    EXPECT_TRUE(WaitForWindow("下载", false));
}

TEST_F(FilesTest, ASaveArrivesWholeUnderTheChosenNameAndAReplaceTakesItsPlace) {
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenResourceList();
    const fs::path chosen = home_ / "saved" / "paper.odt";
    fs::create_directories(chosen.parent_path());
    const fs::path thesis = home_ / "thesis.odt";
    std::ofstream(thesis) << "an older copy";

    ClickAt(kLinkX, kSmallY);
    ASSERT_TRUE(WaitForWindow("保存文件"));
    SaveAs(chosen);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(chosen) == PortalFile(65536); }, 10s))
        << ReadFile(chosen).size() << " bytes arrived";
    EXPECT_EQ(NamesIn(chosen.parent_path()), std::vector<std::string>{"paper.odt"});
    ASSERT_TRUE(WaitForWindow("下载"));
    x_.Key("Escape");
    ASSERT_TRUE(WaitForWindow("下载", false));

    ClickAt(kLinkX, kSmallY);
    ASSERT_TRUE(WaitForWindow("保存文件"));
    x_.Key("Return");  // thesis.odt in HOME, which is there
    ASSERT_TRUE(WaitForWindow("替换文件"));
    x_.Chord({"Alt_L"}, "r");
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(thesis) == PortalFile(65536); }, 10s));
    EXPECT_EQ(NamesIn(home_), (std::vector<std::string>{"saved", "thesis.odt"}));
}

TEST_F(FilesTest, ClosingTheClientInTheMiddleOfADownloadLeavesNothingBehind) {
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenResourceList();
    ClickAt(kLinkX, kLargeY);  // 50 MB over some ten seconds
    ASSERT_TRUE(WaitForWindow("保存文件"));
    x_.Key("Return");
    ASSERT_TRUE(WaitForWindow("下载"));
    auto parts = [&] {
        int count = 0;
        for (const std::string& name : NamesIn(home_))
            count += name.starts_with(".tandrel-");
        return count;
    };
    ASSERT_TRUE(WaitUntil([&] { return parts() > 0; }, 10s)) << "no part file while it runs";
    // The engine's network process gets no chance to tidy up after itself: it is held still
    // from here on, as a busy machine may hold it until the program has ended.
    auto network = ChildrenRunning(client_->Pid(), "WebKitNetworkProcess");
    ASSERT_FALSE(network.empty());
    for (pid_t pid : network)
        kill(pid, SIGSTOP);
    Windows().RequestClose(window_.id);
    auto exitCode = client_->Wait(15s);
    for (pid_t pid : network)
        kill(pid, SIGKILL);
    ASSERT_TRUE(exitCode.has_value()) << "the client did not end";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(parts(), 0) << "the part files of the download that was under way";
    EXPECT_FALSE(fs::exists(home_ / "光的反射与折射 实验视频.mp4"));
}

TEST_F(FilesTest, AHostileNameIsSavedAsAPlainNameInTheFolderShown) {
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenResourceList();
    ClickAt(kLinkX, kHostileY);
    ASSERT_TRUE(WaitForWindow("保存文件"));
    x_.Key("Return");  // the proposed name, in the folder the dialog starts in
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(home_ / "bashrc"); }, 10s));
    EXPECT_EQ(ReadFile(home_ / "bashrc"),
              "# tandrel-demo-portal: a download the server named ../../.bashrc\n");
    EXPECT_FALSE(fs::exists(home_ / ".bashrc"));
    EXPECT_FALSE(fs::exists(home_.parent_path() / ".bashrc"));
}

TEST_F(FilesTest, ADownloadAPageStartsWithoutAGestureIsRefusedWithoutADialog) {
    // A start page that sends its pane to a download as soon as it has loaded.
    ASSERT_NO_FATAL_FAILURE(
        Start({"--redirect", "/company/client/res_main.aspx=/test/auto_download.html?f=small"}));
    ASSERT_TRUE(WaitForRequest(kSmall)) << "the page did ask";
    std::this_thread::sleep_for(2000ms);
    EXPECT_EQ(ClientWindows().size(), 1u) << "no dialog, no progress window";
    EXPECT_FALSE(fs::exists(home_ / "thesis.odt"));
    EXPECT_FALSE(fs::exists(home_ / "Downloads"));
}

TEST_F(FilesTest, TheUploadFormSendsTheFileChosenInTheOpenDialog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const fs::path lesson = home_ / "lesson-plan.txt";
    std::ofstream(lesson) << std::string(1234, 'k');
    ClickAndWaitForLoad(296, 68, "/chuzhong/personal/upload.aspx");  // upload and share
    ClickAt(146, 320);  // the form's file button
    ASSERT_TRUE(WaitForWindow("选择要上传的文件")) << "no open dialog";
    // It opens in HOME, where the one file is the first row.
    x_.Key("Down");
    x_.Key("Return");
    ASSERT_TRUE(WaitForWindow("选择要上传的文件", false));
    const size_t loads = Loads("/chuzhong/personal/upload.aspx");
    ClickAt(38, 354);  // 上传
    ASSERT_TRUE(WaitForRequest("POST /chuzhong/personal/upload.aspx"));
    ASSERT_TRUE(WaitForLoad("/chuzhong/personal/upload.aspx", loads)) << "no answer shown";
    // What the portal answered, copied from the page as a user would.
    ClickAt(400, 500);
    Windows().ForgetClipboard();
    x_.Chord({"Control_L"}, "a");
    x_.Chord({"Control_L"}, "c");
    std::string page = Windows().ClipboardText();
    EXPECT_NE(page.find("上传成功"), std::string::npos) << page;
    EXPECT_NE(page.find("lesson-plan.txt"), std::string::npos) << page;
    EXPECT_NE(page.find("1234 字节"), std::string::npos) << page;
}

}  // namespace
}  // namespace e2e
