// Downloads and uploads on the real engine: nothing is saved but what the user chose, where
// they chose it, and an existing file is replaced whole or not at all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "browser/download_policy.h"
#include "browser/downloads.h"
#include "tests/support/file_checks.h"
#include "tests/browser/pane_fixture.h"

namespace browser_test {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::PortalFile;
using test_support::ReadFile;
using ::testing::HasSubstr;

// Drives downloads and an upload through real panes and answers GTK's dialogs as a user would,
// then compares the folder and the file contents with what should be there. The helpers find
// dialogs and the progress window among the process's top-level windows, so they see what is on
// the screen and not the downloader's own state. The usual path is to press on a page, navigate to
// a file, wait for the dialog, save or cancel, and wait for a final text in the progress window.
// Everything moves only while the main loop runs, hence the many waits.
std::string FileAddress(const Portal& portal, const std::string& name) {
    return portal.Url("/chuzhong/personal/download.aspx?f=" + name);
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller goes on. Existing contents are replaced.
void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// A server that answers one request as an old HTTP/1.0 server would: a file of announced
// length, cut off half-way by closing the connection, which the engine takes for the end.
class ShortAnswerServer {
public:
    // The listener is marked close-on-exec so that programs started by the engine do not inherit
    // it and keep the port open.
    ShortAnswerServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the kernel picks a free one and getsockname reads it back. The
        // thread starts last, when the listener is ready and the port is stored.
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("the short-answer server cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ShortAnswerServer() {
        // Shutting the listener down wakes a thread still waiting for a connection, so the join
        // need not sit out the 20 seconds. The descriptor is closed after the join, because its
        // number could otherwise be reused while the thread still holds it.
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/thesis.odt"; }

private:
    void Serve() {
        pollfd waiting{listener_, POLLIN, 0};
        // Gives up after 20 seconds, so that a test that fails before it asks for the file does
        // not leave the thread waiting for good.
        if (poll(&waiting, 1, 20000) <= 0 || !(waiting.revents & POLLIN))
            return;
        int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        std::string request;
        char buffer[4096];
        // The request can come in pieces, so it is read up to the blank line that ends its
        // headers. Closing a socket with unread bytes would send a reset, and the client would see
        // an error instead of a quiet end.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, std::size_t(got));
        }
        // The header announces 1048576 bytes, but 524288 are sent. Comparing the announced length
        // with what arrived is what tells this answer from a whole one.
        const std::string body = PortalFile(1 << 20);
        std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Disposition: attachment; filename=\"thesis.odt\"\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                             body.substr(0, body.size() / 2);
        // A write may take only part of the data, so the loop goes on from the first unsent byte
        // and stops if the client has gone.
        for (std::size_t sent = 0; sent < answer.size();) {
            ssize_t wrote = write(connection, answer.data() + sent, answer.size() - sent);
            if (wrote <= 0)
                break;
            sent += std::size_t(wrote);
        }
        close(connection);
    }

    int listener_;
    int port_ = 0;
    std::thread thread_;
};

// The shown top-level windows of a GTK type.
std::vector<GtkWindow*> Shown(GType type) {
    std::vector<GtkWindow*> found;
    // The list belongs to this function but the windows do not: g_list_free frees the links alone.
    // The pointers returned are borrowed and hold only until GTK destroys the window. The type
    // check accepts derived types, so asking for GTK_TYPE_WINDOW also finds dialogs.
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(window->data, type) &&
            gtk_widget_get_visible(GTK_WIDGET(window->data)))
            found.push_back(GTK_WINDOW(window->data));
    g_list_free(windows);
    return found;
}

std::string ProposedName(GtkFileChooser* chooser) {
    // GTK hands over an allocated string, so it is copied before it is freed.
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    std::string proposed = name ? name : "";
    g_free(name);
    return proposed;
}

// Save and open dialogs have the same GTK type, so this finds both. Null means that none is shown.
GtkFileChooser* FileChooser() {
    auto shown = Shown(GTK_TYPE_FILE_CHOOSER_DIALOG);
    return shown.empty() ? nullptr : GTK_FILE_CHOOSER(shown.front());
}

// Walks the widget tree depth first and appends each label's text with a newline, without clearing
// what `text` held. A button is a container, so its caption is gathered too.
void Labels(GtkWidget* widget, std::string& text) {
    if (GTK_IS_LABEL(widget)) {
        text += gtk_label_get_text(GTK_LABEL(widget));
        text += "\n";
    } else if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            Labels(GTK_WIDGET(child->data), text);
        g_list_free(children);
    }
}

// The progress window's texts, or nothing when none is shown.
std::string ProgressWindowText() {
    for (GtkWindow* window : Shown(GTK_TYPE_WINDOW)) {
        // Dialogs are windows as well and have to be passed over here. g_strcmp0 copes with a
        // window that has no title.
        if (GTK_IS_DIALOG(window) || g_strcmp0(gtk_window_get_title(window), "下载") != 0)
            continue;
        std::string text;
        Labels(GTK_WIDGET(window), text);
        return text;
    }
    return "";
}

// Answers the replace question, when it comes, as the user would.
class ReplaceAnswer {
public:
    // The timer fires from whichever loop runs the default context, so the question is answered
    // even if the click that raised it does not return until then. Create the object before that
    // click.
    explicit ReplaceAnswer(bool replace) : replace_(replace), timer_(g_timeout_add(50, Poll, this)) {}
    // Poll asks to be called again each time, so the source lives until it is removed here; left
    // alone it would call into a dead object.
    ~ReplaceAnswer() { g_source_remove(timer_); }
    bool Asked() const { return !question_.empty(); }
    const std::string& Question() const { return question_; }

private:
    static int Poll(void* data) {
        auto* self = static_cast<ReplaceAnswer*>(data);
        for (GtkWindow* window : Shown(GTK_TYPE_MESSAGE_DIALOG)) {
            // The text is taken before the response, which may destroy the window.
            Labels(GTK_WIDGET(window), self->question_);
            gtk_dialog_response(GTK_DIALOG(window),
                                self->replace_ ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        }
        return G_SOURCE_CONTINUE;
    }
    bool replace_;
    unsigned timer_;
    std::string question_;
};

class DownloadTest : public PaneTest {
protected:
    // Tells the downloader that the portal is its own site, which the data: and blob: rules depend
    // on. The counter gives each test a fresh folder, such as saved-0 and then saved-1, so
    // leftovers cannot be mistaken for results.
    DownloadTest() {
        browser::SetOwnSite(portal.Url(""));
        folder = fs::path(g_get_home_dir()) / ("saved-" + std::to_string(counter++));
        fs::create_directories(folder);
    }
    // Two rounds, because a press on a running download only cancels it and the window stays; the
    // second press then closes it.
    ~DownloadTest() override {
        // A window left by a failed case must not reach the next one.
        for (int round = 0; round < 2 && !ProgressWindowText().empty(); ++round)
            CloseProgressWindow();
        fs::remove_all(folder);
    }

    // Starts a download in `pane` as a click on a link would.
    void Download(TWebBrowser& pane, const std::string& url, bool gesture = true) {
        // A pane without a view has nothing to press on, so a start page is loaded first. The
        // press comes right before the navigation to count as a fresh gesture; with `gesture`
        // false it is left out.
        if (!ViewOf(pane))
            Load(pane, portal.Url("/test/target.html?via=start"));
        if (gesture)
            PressOn(pane);
        pane.Navigate(url);
    }

    GtkFileChooser* WaitForSaveDialog() {
        GtkFileChooser* chooser = nullptr;
        // The predicate stores the dialog it finds. On a timeout the result is null, which callers
        // must check before they use it.
        RunUntil([&] { return (chooser = FileChooser()) != nullptr; });
        return chooser;
    }

    // Types the path into the dialog and presses its Save button.
    void Save(GtkFileChooser* chooser, const fs::path& path) {
        // The chooser changes folder while the loop runs, so the name and the press on Save wait a
        // moment for it to settle.
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
        RunFor(100ms);
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
        gtk_button_clicked(GTK_BUTTON(
            gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT)));
    }

    // The button of the progress window: Cancel while it runs, Close after.
    void PressProgressWindowButton() {
        // The button is found by walking the window, whatever its caption, so the same call
        // cancels or closes depending on the state of the download.
        for (GtkWindow* window : Shown(GTK_TYPE_WINDOW)) {
            if (g_strcmp0(gtk_window_get_title(window), "下载") == 0)
                ClickButtonIn(GTK_WIDGET(window));
        }
    }
    // Meant for a download that has ended. While one still runs, the press cancels it and the wait
    // runs out with the window still up.
    void CloseProgressWindow() {
        PressProgressWindowButton();
        RunUntil([] { return ProgressWindowText().empty(); });
    }
    static void ClickButtonIn(GtkWidget* widget) {
        if (GTK_IS_BUTTON(widget)) {
            gtk_button_clicked(GTK_BUTTON(widget));
        } else if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* child = children; child; child = child->next)
                ClickButtonIn(GTK_WIDGET(child->data));
            g_list_free(children);
        }
    }

    bool WaitForEnd() {
        // Saved, failed and cancelled all count as an end, so a true result does not mean success;
        // tests look at the text or the file to tell which it was.
        return RunUntil([] {
            std::string text = ProgressWindowText();
            return text.find("已保存到") != std::string::npos ||
                   text.find("失败") != std::string::npos ||
                   text.find("已取消") != std::string::npos;
        }, 20s);
    }

    static inline int counter = 0;
    fs::path folder;
};

TEST_F(DownloadTest, SavesTheWholeFileUnderTheNameTheUserChose) {
    Download(*w, FileAddress(portal, "small"));
    GtkFileChooser* chooser = WaitForSaveDialog();
    ASSERT_TRUE(chooser) << "no save dialog";
    // GTK's dialog, modal to the pane's window, in HOME (there is no Downloads folder).
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "保存文件");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
    EXPECT_EQ(GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(chooser))), form->Widget());
    EXPECT_EQ(ProposedName(chooser), "thesis.odt");
    RunFor(200ms);  // the chooser reads its folder after it is shown
    gchar* start = gtk_file_chooser_get_current_folder(chooser);
    EXPECT_STREQ(start, g_get_home_dir());
    g_free(start);

    // The chosen name differs from the proposed one, so a download that ignored the choice would
    // be noticed.
    Save(chooser, folder / "论文.odt");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_THAT(ProgressWindowText(), HasSubstr("已保存到：\n" + (folder / "论文.odt").string()));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"论文.odt"}) << "no part file is left";
    EXPECT_EQ(ReadFile(folder / "论文.odt"), PortalFile(65536));
}

// What the desktop keeps for other programs is theirs: the list of recent files, the file
// chooser's preferences, the folders of its bookmarks.
TEST_F(DownloadTest, TheDesktopsRecentFilesAndSettingsStayAsTheyWere) {
    const fs::path home = g_get_home_dir();
    const fs::path recent = home / ".local/share/recently-used.xbel";
    // The list exists beforehand with another program's entry, so both an added entry and a
    // rewritten file show up in the comparison.
    fs::create_directories(recent.parent_path());
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n"
        "  <bookmark href=\"file:///srv/other-program.txt\" added=\"2026-12-01T10:00:00Z\" "
        "modified=\"2026-12-01T10:00:00Z\" visited=\"2026-12-01T10:00:00Z\"/>\n</xbel>\n";
    WriteFile(recent, list);
    // The folder may already be there before the download, so the test compares before and after
    // instead of asking for its absence.
    const bool hadConfig = fs::exists(home / ".config");

    Download(*w, FileAddress(portal, "small"));
    GtkFileChooser* chooser = WaitForSaveDialog();
    ASSERT_TRUE(chooser);
    Save(chooser, folder / "paper.odt");
    ASSERT_TRUE(WaitForEnd());
    CloseProgressWindow();
    RunFor(1000ms);  // the list would be written a moment after it changed

    EXPECT_EQ(ReadFile(recent), list);
    EXPECT_EQ(NamesIn(recent.parent_path()), std::vector<std::string>{"recently-used.xbel"});
    EXPECT_FALSE(fs::exists(home / ".config/dconf"));
    EXPECT_FALSE(fs::exists(home / ".config/gtk-3.0")) << "an empty folder made for bookmarks";
    EXPECT_EQ(fs::exists(home / ".config"), hadConfig);
}

TEST_F(DownloadTest, AnExistingFileStaysWholeUnlessANewOneArrivedWhole) {
    const std::string precious = "the only copy of a thesis";
    // It answers a single connection, so just one case below may use its address.
    ShortAnswerServer shortAnswer;
    struct Case {
        const char* what;
        std::string file;
        bool save;          // press Save on the existing file (else Cancel)
        bool replace;       // the answer to the replace question
        std::string after;  // the file's contents at the end
    };
    const Case cases[] = {
        {"the dialog cancelled", FileAddress(portal, "small"), false, false, precious},
        {"the replace declined", FileAddress(portal, "small"), true, false, precious},
        {"a replace that fails half-way", FileAddress(portal, "broken"), true, true, precious},
        {"a replace whose answer ends early without an error", shortAnswer.Url(), true, true,
         precious},
        {"a replace that arrives whole", FileAddress(portal, "small"), true, true,
         PortalFile(65536)},
    };
    for (const Case& c : cases) {
        // Each case starts from the same contents, whatever the one before left behind.
        WriteFile(folder / "thesis.odt", precious);
        Download(*w, c.file);
        GtkFileChooser* chooser = WaitForSaveDialog();
        ASSERT_TRUE(chooser) << c.what;
        RunFor(300ms);  // the engine holds the answer meanwhile
        EXPECT_EQ(ReadFile(folder / "thesis.odt"), precious) << c.what << ": while the page asks";
        if (!c.save) {
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        } else {
            // Made before Save, since the question may come up while Save is still running.
            ReplaceAnswer answer(c.replace);
            Save(chooser, folder / "thesis.odt");
            EXPECT_TRUE(RunUntil([&] { return answer.Asked(); })) << c.what;
            EXPECT_THAT(answer.Question(), HasSubstr("“thesis.odt”已经存在")) << c.what;
            if (!c.replace) {  // the dialog stays for another choice; the user gives up
                RunFor(200ms);
                // The same pointer shows that the first dialog stayed open, not that a new one was
                // made.
                ASSERT_EQ(FileChooser(), chooser) << c.what;
                gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            }
        }
        // In the table a replace goes with a press on Save, so here a download has started. In the
        // other cases none may start, and there is no end to wait for, just a pause to see that no
        // progress window turns up.
        if (c.replace) {
            ASSERT_TRUE(WaitForEnd()) << c.what;
            if (c.after == precious) {
                EXPECT_THAT(ProgressWindowText(), HasSubstr("原有的文件没有改动")) << c.what;
            }
            CloseProgressWindow();
        } else {
            RunFor(500ms);
            EXPECT_EQ(ProgressWindowText(), "") << c.what << ": nothing was downloaded";
        }
        EXPECT_EQ(FileChooser(), nullptr) << c.what;
        EXPECT_EQ(ReadFile(folder / "thesis.odt"), c.after) << c.what;
        // A part file left beside the target would show here as a second name.
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"thesis.odt"}) << c.what;
    }
}

// The dialog accepts the path, and the failure comes when the file is to be made. The reason must
// still be on show after the engine reports the cancel, so that later report must not overwrite
// it.
TEST_F(DownloadTest, AFolderWhereNothingCanBeMadeIsSaidSoAndNothingArrives) {
    Download(*w, FileAddress(portal, "small"));
    GtkFileChooser* chooser = WaitForSaveDialog();
    ASSERT_TRUE(chooser);
    Save(chooser, "/proc/thesis.odt");  // even root cannot make files there
    ASSERT_TRUE(WaitForEnd());
    RunFor(500ms);  // the engine's own report of the cancel comes after ours
    EXPECT_THAT(ProgressWindowText(), HasSubstr("无法在所选的文件夹中创建文件"));
    EXPECT_FALSE(fs::exists("/proc/thesis.odt"));
}

TEST_F(DownloadTest, AHostileNameIsProposedAsAPlainOne) {
    // Listed before and after, so a file written under the suggested name or a temporary one would
    // show.
    auto home = NamesIn(g_get_home_dir());
    Download(*w, FileAddress(portal, "hostile"));
    GtkFileChooser* chooser = WaitForSaveDialog();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ProposedName(chooser), "bashrc");
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    RunFor(300ms);
    EXPECT_EQ(NamesIn(g_get_home_dir()), home);
}

TEST_F(DownloadTest, DownloadsNobodyAskedForAreRefusedWithoutADialog) {
    // The last case needs a page from the public site in this pane, loaded beforehand so that the
    // press and the click follow each other closely.
    Load(*other, portal.PublicUrl("/test/data_download.html"));
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    // The two cases without a gesture come before any press on `w`. The policy still accepts a
    // press 4.9 seconds old, and the cases are about 1.5 seconds apart, so an earlier press could
    // let them through.
    const Case cases[] = {
        {"no gesture", [&] { Download(*w, FileAddress(portal, "small"), false); }},
        {"the page starts it on load",
         [&] { Load(*w, portal.Url("/test/auto_download.html?f=small")); }},
        {"a hidden pane", [&] { Download(*w2, FileAddress(portal, "small")); }},
        {"a local file", [&] { Download(*w, "file:///etc/hostname"); }},
        {"data: from another site's page", [&] {
             PressOn(*other);
             RunScript(ViewOf(*other), "document.getElementById('data-download').click()");
         }},
    };
    auto home = NamesIn(g_get_home_dir());
    for (const Case& c : cases) {
        c.start();
        // A refusal gives no sign to wait for, so the test allows a fixed time in which a dialog
        // or a file could have appeared.
        RunFor(1500ms);
        EXPECT_EQ(FileChooser(), nullptr) << c.what;
        EXPECT_EQ(ProgressWindowText(), "") << c.what;
        EXPECT_EQ(NamesIn(g_get_home_dir()), home) << c.what;
    }
}

TEST_F(DownloadTest, ThePortalsOwnPageMaySaveDataItMade) {
    Load(*w, portal.Url("/test/data_download.html"));
    for (const char* link : {"data-download", "blob-download"}) {
        // A click made by script is not the user's, so a press on the pane goes before each link.
        PressOn(*w);
        RunScript(ViewOf(*w), std::string("document.getElementById('") + link + "').click()");
        GtkFileChooser* chooser = WaitForSaveDialog();
        ASSERT_TRUE(chooser) << link;
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        // An open dialog makes the policy refuse another download, and the next wait would find
        // the old dialog, so it has to be gone first.
        RunUntil([] { return FileChooser() == nullptr; });
    }
}

TEST_F(DownloadTest, OneDialogAtATime) {
    Download(*w, FileAddress(portal, "small"));
    GtkFileChooser* first = WaitForSaveDialog();
    ASSERT_TRUE(first);
    // The second download has its own pane and its own press, so the open dialog is what stands in
    // its way. Had it replaced the first, the proposed name would be "bashrc".
    Download(*other, FileAddress(portal, "hostile"));
    RunFor(1500ms);
    EXPECT_EQ(Shown(GTK_TYPE_FILE_CHOOSER_DIALOG).size(), 1u);
    EXPECT_EQ(ProposedName(FileChooser()), "thesis.odt");
}

TEST_F(DownloadTest, CancellingWhileItRunsLeavesNothing) {
    // The name goes into the query as it stands, so the text after "&" becomes a second parameter
    // that slows the answer down.
    Download(*w, FileAddress(portal, "large&ms_per_chunk=200"));
    GtkFileChooser* chooser = WaitForSaveDialog();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ProposedName(chooser), "光的反射与折射 实验视频.mp4");
    Save(chooser, folder / "video.mp4");
    // A percentage shows that bytes are arriving and the size is known, so the press below cancels
    // a running download.
    ASSERT_TRUE(RunUntil([] { return ProgressWindowText().find("%）") != std::string::npos; }))
        << ProgressWindowText();
    EXPECT_THAT(ProgressWindowText(), HasSubstr("/ 52.4 MB（"));
    PressProgressWindowButton();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_THAT(ProgressWindowText(), HasSubstr("已取消"));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{});
}

TEST_F(DownloadTest, AFileInputOpensOurDialogAndTheChosenFileIsSent) {
    fs::path upload = folder / "教案.txt";
    WriteFile(upload, std::string(1234, 'k'));
    Load(*w, portal.Url("/chuzhong/personal/upload.aspx"));
    RunScript(ViewOf(*w), "document.getElementById('file').click()");
    GtkFileChooser* chooser = WaitForSaveDialog();
    ASSERT_TRUE(chooser) << "no open dialog";
    EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
    EXPECT_EQ(GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(chooser))), form->Widget());
    gtk_file_chooser_select_filename(chooser, upload.c_str());
    // The chooser selects the file while the loop runs; a press right away could find nothing
    // selected.
    RunFor(200ms);
    gtk_button_clicked(GTK_BUTTON(
        gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT)));
    // The choice reaches the page after the dialog closes, and a form submitted before that would
    // carry no file.
    ASSERT_TRUE(RunUntil([&] {
        return RunScript(ViewOf(*w), "String(document.getElementById('file').files.length)") == "1";
    }));
    // Counted before the submit, so the wait is for the answer page and not for a load already
    // completed.
    int before = Completed(*w);
    RunScript(ViewOf(*w), "document.getElementById('upload-form').submit()");
    ASSERT_TRUE(WaitForCompleted(*w, before + 1));
    // The answer page repeats the name and size it received, which shows that the contents of 1234
    // bytes were sent and the Chinese name came through unharmed.
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('file-name').textContent"),
              "教案.txt");
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('file-size').textContent"),
              "1234 字节");
}

}  // namespace
}  // namespace browser_test
