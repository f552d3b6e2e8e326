// The no-answer limit on the real engine and the test's clock: a host that trickles its answer
// and a sign-in sheet waiting for the user are never cut off, and the counter under the limit
// finds the engine's network process, sandbox or not.
#include <gmock/gmock.h>

#include <cstdint>
#include <optional>

#include "browser/error_page.h"
#include "browser/network_activity.h"
#include "browser/sign_in_sheet.h"
#include "browser/silence_watch.h"
#include "tests/browser/pane_fixture.h"
#include "tests/browser/quiet_host.h"
#include "tests/support/manual_clock.h"

namespace browser_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using browser::SilenceWatch;

class NoAnswerLimitTest : public PaneTest {
protected:
    std::string Text(TWebBrowser& pane) { return RunScript(ViewOf(pane), "document.body.innerText"); }
    // Runs the loop until the network process's count is no longer `last`; returns the new one.
    std::uint64_t WaitForBytesBeyond(std::uint64_t last) {
        std::uint64_t now = last;
        EXPECT_TRUE(RunUntil([&] {
            now = browser::NetworkBytesMoved().value_or(last);
            return now != last;
        })) << "the counter did not move";
        return now;
    }
};

TEST_F(NoAnswerLimitTest, TheCounterFindsTheEnginesNetworkProcessAndCountsALoad) {
    Load(*w, portal.Url("/test/target.html?via=first"));
    EXPECT_FALSE(browser::NetworkProcessesBelow("/proc", getpid()).empty());
    std::optional<std::uint64_t> before = browser::NetworkBytesMoved();
    ASSERT_TRUE(before.has_value()) << "no network process, or no sock_diag";
    Load(*w, portal.Url("/test/target.html?via=second"));
    std::optional<std::uint64_t> after = browser::NetworkBytesMoved();
    ASSERT_TRUE(after.has_value());
    // At least the request line went out and the page came in.
    EXPECT_GT(*after, *before + 500);
}

// The status line and headers come a byte every five seconds, for 90 s of the test's clock,
// then the page: shown, with the limit gone with the answer.
TEST_F(NoAnswerLimitTest, AnAnswerThatTricklesIsNotCutOff) {
    tk::test::ManualClock clock;
    QuietHost host;
    std::string url = host.Url("/trickle");
    Load(*w, portal.Url("/test/target.html"));  // the network process is up
    std::uint64_t bytes = browser::NetworkBytesMoved().value_or(0);
    events.Clear();
    w->Navigate(url);
    ASSERT_TRUE(RunUntil([&] { return events.Has("w DownloadBegin"); }));
    ASSERT_THAT(host.ReadRequest(), HasSubstr("GET /trickle"));
    bytes = WaitForBytesBeyond(bytes);

    const std::string page = "<!DOCTYPE html><meta charset=\"utf-8\"><p>终于应答了</p>";
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                               "Content-Length: " + std::to_string(page.size()) +
                               "\r\nConnection: close\r\n\r\n";
    for (size_t i = 0; i < 18; ++i) {
        ASSERT_TRUE(host.Send(answer.substr(i, 1)));
        bytes = WaitForBytesBeyond(bytes);
        clock.Advance(5 * SilenceWatch::kLookMilliseconds);
    }
    ASSERT_EQ(Completed(*w), 0) << "cut off after " << clock.Now() << " ms";
    EXPECT_TRUE(clock.Pending()) << "the limit stopped before the answer";
    ASSERT_TRUE(host.Send(answer.substr(18) + page));
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(Text(*w), HasSubstr("终于应答了"));
    EXPECT_FALSE(clock.Pending());
}

// The entries and the push buttons of the engine's sign-in sheet, in their order.
struct SheetParts {
    std::vector<GtkWidget*> entries;
    std::vector<GtkWidget*> buttons;
};

void Collect(GtkWidget* widget, gpointer data) {
    auto* parts = static_cast<SheetParts*>(data);
    if (GTK_IS_ENTRY(widget))
        parts->entries.push_back(widget);
    else if (GTK_IS_BUTTON(widget) && !GTK_IS_TOGGLE_BUTTON(widget))
        parts->buttons.push_back(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), Collect, parts);
}

// The server answers 401 at once; the engine's sheet waits for the user a minute of the test's
// clock with no limit running; signing in there sends the request again, which waits for its
// answer under the limit, and loads the page. Cancelling shows the server's own 401 page.
TEST_F(NoAnswerLimitTest, ASignInSheetHoldsNoLimitAndTheRequestAfterItWaitsAfresh) {
    for (bool signIn : {false, true}) {  // once signed in, the engine asks no more
        SCOPED_TRACE(signIn ? "signed in" : "cancelled");
        tk::test::ManualClock clock;
        int completed = Completed(*w);
        w->Navigate(portal.Url("/test/basic_auth?try=" + std::to_string(signIn)));
        GtkWidget* sheet = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            sheet = ViewOf(*w) ? browser::SignInSheetOf(ViewOf(*w)) : nullptr;
            return sheet != nullptr;
        })) << "no sign-in sheet";
        RunFor(100ms);
        EXPECT_FALSE(clock.Pending()) << "a limit runs while the sheet waits";
        clock.Advance(60000);
        RunFor(200ms);
        EXPECT_TRUE(webkit_web_view_is_loading(ViewOf(*w)));
        EXPECT_EQ(browser::SignInSheetOf(ViewOf(*w)), sheet) << "the sheet went";
        EXPECT_EQ(Completed(*w), completed);

        SheetParts parts;
        gtk_container_forall(GTK_CONTAINER(sheet), Collect, &parts);
        ASSERT_EQ(parts.entries.size(), 2u);  // name, password (hidden as typed)
        ASSERT_EQ(parts.buttons.size(), 2u);  // cancel, sign in (the default)
        for (GtkWidget* entry : parts.entries)
            gtk_entry_set_text(GTK_ENTRY(entry), gtk_entry_get_visibility(GTK_ENTRY(entry))
                                                     ? "teacher"
                                                     : "jiaoshi2024");
        for (GtkWidget* button : parts.buttons)
            if (bool(gtk_widget_get_can_default(button)) == signIn)
                gtk_button_clicked(GTK_BUTTON(button));
        EXPECT_EQ(browser::SignInSheetOf(ViewOf(*w)), nullptr);
        EXPECT_TRUE(clock.Pending()) << "the request after the sheet has no limit";
        ASSERT_TRUE(WaitForCompleted(*w, completed + 1));
        EXPECT_THAT(Text(*w), HasSubstr(signIn ? "欢迎，teacher" : "请先登录"));
        EXPECT_THAT(Text(*w), Not(HasSubstr(browser::kReasonNoAnswer)));
        EXPECT_FALSE(clock.Pending());
    }
}

}  // namespace
}  // namespace browser_test
