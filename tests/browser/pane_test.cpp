// The pane on the real engine: its window, its size, its cost, its visibility, the shared
// session, the sandbox, the loads held until the engine starts, and an error in a handler.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>

#include "browser/compat.h"
#include "browser/engine.h"
#include "browser/web_context.h"
#include "tests/browser/pane_fixture.h"
#include "toolkit/windows.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The page's window lies inside the pane's window and is never the pane's window itself.
TEST_F(PaneTest, ThePageLiesInsideThePanesWindow) {
    Load(*w, portal.Url("/test/target.html?via=window"));
    GdkWindow* page = gtk_widget_get_window(GTK_WIDGET(ViewOf(*w)));
    ASSERT_NE(page, nullptr);

    EXPECT_NE(page, w->Handle());
    EXPECT_EQ(gdk_window_get_parent(page), w->Handle());
    EXPECT_TRUE(tk::IsChild(w->Handle(), page));
    EXPECT_FALSE(tk::IsChild(other->Handle(), page));
}

TEST_F(PaneTest, ThePageHasThePanesSizeAndFollowsIt) {
    Load(*w, portal.Url("/test/target.html?via=size"));
    WebKitWebView* view = ViewOf(*w);
    auto pageSize = [&] { return RunScript(view, "innerWidth + 'x' + innerHeight"); };
    EXPECT_TRUE(RunUntil([&] { return pageSize() == "600x500"; })) << pageSize();

    w->SetWidth(400);
    EXPECT_TRUE(RunUntil([&] { return pageSize() == "400x500"; })) << pageSize();
    w->SetBounds(0, 0, 500, 300);
    EXPECT_TRUE(RunUntil([&] { return pageSize() == "500x300"; })) << pageSize();
}

TEST_F(PaneTest, APaneNeverNavigatedCostsNoWebProcess) {
    std::size_t before = WebProcesses().size();
    other->Handle();
    other->Application();
    w2->Application();
    RunFor(500ms);
    EXPECT_EQ(ViewOf(*other), nullptr);
    EXPECT_EQ(ViewOf(*w2), nullptr);
    EXPECT_EQ(WebProcesses().size(), before);

    Load(*w, portal.Url("/test/target.html?via=process"));
    EXPECT_EQ(WebProcesses().size(), before + 1);
}

// The panes' views are related, so a second pane's page loads in the first one's process.
TEST_F(PaneTest, PanesShareOneWebProcess) {
    std::size_t before = WebProcesses().size();
    Load(*w, portal.Url("/test/target.html?via=first"));
    Load(*other, portal.Url("/test/target.html?via=second"));
    ASSERT_NE(ViewOf(*w), nullptr);
    ASSERT_NE(ViewOf(*other), nullptr);
    EXPECT_EQ(WebProcesses().size(), before + 1);
}

// The process started ahead of the first page is the one every pane's page then loads in.
TEST_F(PaneTest, TheWebProcessStartedAheadIsThePanesOne) {
    std::size_t before = WebProcesses().size();
    browser::StartWebProcess();
    ASSERT_TRUE(RunUntil([&] { return WebProcesses().size() == before + 1; }));
    std::vector<int> started = WebProcesses();

    Load(*w, portal.Url("/test/target.html?via=ahead"));
    Load(*other, portal.Url("/test/target.html?via=ahead-too"));
    EXPECT_EQ(WebProcesses(), started);
}

// The program draws its window before the engine starts: the loads asked for meanwhile wait,
// making no view and no process, and go out in the order they came once it has started. An
// address the engine cannot take is refused at once all the same, and a pane that goes away
// meanwhile sends nothing.
TEST_F(PaneTest, HeldLoadsWaitForTheWebProcessAndGoOutInTheirOrder) {
    browser::HoldWebProcess();
    std::size_t before = WebProcesses().size();
    w->Navigate(portal.Url("/test/target.html?via=held-first"));
    EXPECT_THROW(w->Navigate("no-scheme-here"), tk::Error);
    w2->Navigate(portal.Url("/test/target.html?via=held-gone"));
    delete w2;
    w2 = nullptr;
    other->Navigate(portal.Url("/test/target.html?via=held-second"));
    RunFor(500ms);
    EXPECT_EQ(ViewOf(*w), nullptr);
    EXPECT_EQ(ViewOf(*other), nullptr);
    EXPECT_EQ(WebProcesses().size(), before);
    EXPECT_TRUE(portal.Log().empty());

    browser::StartWebProcess();
    const std::string first = portal.Line("GET", "/test/target.html?via=held-first");
    const std::string second = portal.Line("GET", "/test/target.html?via=held-second");
    ASSERT_TRUE(portal.WaitForLog(first));
    ASSERT_TRUE(portal.WaitForLog(second));
    const auto& log = portal.Log();
    EXPECT_LT(std::find(log.begin(), log.end(), first), std::find(log.begin(), log.end(), second));
    EXPECT_LE(WebProcesses().size(), before + 1);
    RunFor(200ms);
    EXPECT_EQ(std::count(log.begin(), log.end(), portal.Line("GET", "/test/target.html?via=held-gone")),
              0);
}

TEST_F(PaneTest, VisibleFalseShowsNothingOfThePane) {
    other->Application()->SetVisible(false);
    Load(*other, portal.Url("/test/target.html?via=hidden"));
    WebKitWebView* view = ViewOf(*other);
    RunFor(200ms);
    EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(view)));
    EXPECT_TRUE(other->Showing());

    other->Application()->SetVisible(true);
    EXPECT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(view)); }));
}

TEST_F(PaneTest, ACookieSetInOnePaneIsSentByAnother) {
    Load(*w, portal.Url("/test/set_cookie?value=42"));
    Load(*other, portal.Url("/test/echo_cookies"));
    EXPECT_THAT(RunScript(ViewOf(*other), "document.getElementById('cookies').textContent"),
                HasSubstr("tandrel_test=42"));
}

// The portal's own log-in: its session cookie (HttpOnly) set in `w` is sent by `other`.
TEST_F(PaneTest, ALoginInOnePaneIsSeenByAnother) {
    auto submit = [&](const std::string& page, const std::string& form, const std::string& fill) {
        Load(*w, portal.Url(page));
        int before = Completed(*w);
        RunScript(ViewOf(*w), fill + "document.getElementById('" + form + "').submit(); 1");
        ASSERT_TRUE(WaitForCompleted(*w, before + 1));
    };
    std::string credentials = "document.getElementById('username').value = 'tester';"
                              "document.getElementById('password').value = 'secret1';";
    submit("/chuzhong/personal/reg.aspx", "reg-form",
           credentials + "document.getElementById('password2').value = 'secret1';");
    submit("/chuzhong/personal/login.aspx", "login-form", credentials);
    ASSERT_TRUE(portal.Logged(portal.Line("POST", "/chuzhong/personal/login.aspx")));

    Load(*other, portal.Url("/chuzhong/personal/basic.aspx"));
    EXPECT_THAT(RunScript(ViewOf(*other), "document.getElementById('visitor').textContent"),
                HasSubstr("tester"));
}

TEST_F(PaneTest, WebContentRunsSandboxedWhereTheSystemAllows) {
    std::string why;
    if (!browser::compat::SandboxWorks(browser::compat::kBubblewrap, why))
        GTEST_SKIP() << "no sandbox on this system: " << why;
    Load(*w, portal.Url("/test/target.html?via=sandbox"));
    WebKitWebView* view = ViewOf(*w);
    EXPECT_TRUE(webkit_web_context_get_sandbox_enabled(webkit_web_view_get_context(view)));

    auto processes = WebProcesses();
    ASSERT_FALSE(processes.empty());
    char* own = g_file_read_link("/proc/self/ns/pid", nullptr);
    std::string link = "/proc/" + std::to_string(processes.front()) + "/ns/pid";
    char* theirs = g_file_read_link(link.c_str(), nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_STRNE(own, theirs) << "the web process shares our process namespace";
    g_free(own);
    g_free(theirs);
}

// The session lives in memory: after cookies and local storage, the home directory is as
// empty as the test's main left it. The engine's extras are off.
TEST_F(PaneTest, TheSessionIsInMemoryWithoutExtras) {
    Load(*w, portal.Url("/test/set_cookie?value=disk"));
    RunScript(ViewOf(*w), "localStorage.setItem('k', 'v'); 1");
    Load(*other, portal.Url("/test/echo_cookies"));
    RunFor(500ms);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(g_get_home_dir()))
        written.push_back(entry.path());
    EXPECT_THAT(written, ElementsAre());

    WebKitWebView* view = ViewOf(*w);
    WebKitWebContext* context = webkit_web_view_get_context(view);
    EXPECT_TRUE(webkit_web_context_is_ephemeral(context));
    EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(context));
    EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)));
}

TEST_F(PaneTest, AnErrorInAHandlerIsReportedAndTheLoadGoesOn) {
    AlsoOnBeforeNavigate(*w, [](std::string&, browser::RequestBody&, bool&) {
        throw tk::Error("handler failed");
    });
    MessageBoxCloser boxes;
    std::string url = portal.Url("/test/target.html?via=error");
    w->Navigate(url);
    ASSERT_TRUE(WaitForCompleted(*w, 1));

    EXPECT_THAT(boxes.Texts(), ElementsAre("handler failed"));
    EXPECT_THAT(events.Lines(),
                ElementsAre("w BeforeNavigate " + url, "w DownloadBegin", "w DownloadComplete"));
    EXPECT_TRUE(portal.Logged(portal.Line("GET", "/test/target.html?via=error")));
}

}  // namespace
}  // namespace browser_test
