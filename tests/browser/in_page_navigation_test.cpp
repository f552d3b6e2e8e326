// Navigations that load nothing, on the real engine: one within the page, and one the user
// refuses at the page's leave-page question, end with DownloadComplete and no DownloadBegin, as
// the page stays; the question is ours, and leaving loads the new page as usual.
#include <gmock/gmock.h>

#include "tests/browser/pane_fixture.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr char kQuestionTitle[] = "离开此页";

// The shown leave-page question, or nullptr.
GtkWindow* Question() {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(window->data));
        if (gtk_widget_get_visible(GTK_WIDGET(window->data)) && title &&
            std::string(title) == kQuestionTitle)
            found = GTK_WINDOW(window->data);
    }
    g_list_free(windows);
    return found;
}

GtkButton* ButtonLabelled(GtkWidget* widget, const std::string& label) {
    if (GTK_IS_BUTTON(widget)) {
        const char* own = gtk_button_get_label(GTK_BUTTON(widget));
        if (own && own == label)
            return GTK_BUTTON(widget);
    }
    GtkButton* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = ButtonLabelled(GTK_WIDGET(child->data), label);
        g_list_free(children);
    }
    return found;
}

TEST_F(PaneTest, ANavigationWithinThePageEndsWithDownloadCompleteAndLoadsNothing) {
    const std::string page = portal.Url("/test/anchor.html");
    struct Case {
        const char* script;
        std::string address;              // where the page's address moves
        std::vector<std::string> events;  // what the pane raises for it
    };
    const Case cases[] = {
        {"document.getElementById('whole-page').click()", page + "#end",
         {"w BeforeNavigate " + page + "#end", "w DownloadComplete"}},
        {"location.hash='again'", page + "#again",
         {"w BeforeNavigate " + page + "#again", "w DownloadComplete"}},
        // The address changes without a navigation the pane announced: nothing to end.
        {"history.pushState({},'','anchor.html?pushed')", portal.Url("/test/anchor.html?pushed"),
         {}},
    };
    Load(*w, page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        events.Clear();
        RunScript(ViewOf(*w), c.script);
        ASSERT_TRUE(RunUntil([&] { return webkit_web_view_get_uri(ViewOf(*w)) == c.address; }));
        EXPECT_THAT(events.Lines(), ElementsAreArray(c.events));
    }
    EXPECT_EQ(std::count(portal.Log().begin(), portal.Log().end(),
                         portal.Line("GET", "/test/anchor.html")),
              1);
}

class LeaveQuestionTest : public PaneTest {
protected:
    // The leave-page page in `w`, clicked, as engines ask only on a page the user has been on.
    void OpenAskingPage() {
        Load(*w, portal.Url("/test/leave.html"));
        PressOn(*w);
        RunScript(ViewOf(*w), "document.getElementById('whole-page').click()");
        ASSERT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/echo?via=leave-click-1")));
        events.Clear();
    }

    void Answer(const std::string& button) {
        ASSERT_TRUE(RunUntil([] { return Question() != nullptr; })) << "no question";
        GtkButton* choice = ButtonLabelled(GTK_WIDGET(Question()), button);
        ASSERT_TRUE(choice) << button;
        gtk_button_clicked(choice);
    }

    const std::string target = portal.Url("/test/target.html?via=left");
};

TEST_F(LeaveQuestionTest, StayingEndsTheNavigationAndKeepsThePage) {
    ASSERT_NO_FATAL_FAILURE(OpenAskingPage());
    w->Navigate(target);
    ASSERT_NO_FATAL_FAILURE(Answer("留在页面(_S)"));
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_EQ(Question(), nullptr);
    EXPECT_THAT(events.Lines(), ElementsAre("w BeforeNavigate " + target, "w DownloadComplete"));
    // The same page, its script's count going on.
    RunScript(ViewOf(*w), "document.getElementById('whole-page').click()");
    EXPECT_TRUE(portal.WaitForLog(portal.Line("GET", "/test/echo?via=leave-click-2")));
    EXPECT_FALSE(portal.Logged(portal.Line("GET", "/test/target.html?via=left")));
}

TEST_F(LeaveQuestionTest, LeavingLoadsTheNewPage) {
    ASSERT_NO_FATAL_FAILURE(OpenAskingPage());
    w->Navigate(target);
    ASSERT_NO_FATAL_FAILURE(Answer("离开页面(_L)"));
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    EXPECT_THAT(events.Lines(), ElementsAre("w BeforeNavigate " + target, "w DownloadBegin",
                                            "w DownloadComplete"));
    EXPECT_TRUE(portal.Logged(portal.Line("GET", "/test/target.html?via=left")));
    EXPECT_EQ(RunScript(ViewOf(*w), "document.getElementById('via').textContent"), "left");
}

// The pane goes while the question waits: the question goes with it, unanswered.
TEST_F(LeaveQuestionTest, APaneThatGoesTakesItsQuestionWithIt) {
    ASSERT_NO_FATAL_FAILURE(OpenAskingPage());
    w->Navigate(target);
    ASSERT_TRUE(RunUntil([] { return Question() != nullptr; })) << "no question";
    delete w;
    w = nullptr;
    EXPECT_TRUE(RunUntil([] { return Question() == nullptr; }));
    Load(*other, portal.Url("/test/target.html?via=after"));
    EXPECT_FALSE(portal.Logged(portal.Line("GET", "/test/target.html?via=left")));
}

}  // namespace
}  // namespace browser_test
