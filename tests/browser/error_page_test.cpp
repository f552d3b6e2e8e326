// The client's error page: the page built for an address and a reason, the engine's errors in
// plain words, and failed loads on the real engine (a refused connection, a host that never
// answers) showing it in place of the engine's page, with the pane's events of the load alone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "browser/error_page.h"
#include "browser/network_activity.h"
#include "browser/silence_watch.h"
#include "browser/webkit_control.h"
#include "tests/browser/pane_fixture.h"
#include "tests/browser/quiet_host.h"
#include "tests/support/manual_clock.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ErrorPageHtml, NamesTheAddressAndTheReasonEscaped) {
    struct Case {
        const char* uri;
        const char* reason;
        const char* shownUri;  // as the HTML must carry it
    };
    const Case cases[] = {
        {"http://127.0.0.1:8611/test/target.html", browser::kReasonRefused,
         "http://127.0.0.1:8611/test/target.html"},
        {"http://localhost:8611/\"><script>alert(1)</script>", browser::kReasonReset,
         "http://localhost:8611/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"http://host.invalid/a?b=1&c='x'", browser::kReasonHostNotFound,
         "http://host.invalid/a?b=1&amp;c=&apos;x&apos;"},
        {"https://127.0.0.1:9/", browser::kReasonTls, "https://127.0.0.1:9/"},
        {"http://10.0.0.1/", browser::kReasonNoAnswer, "http://10.0.0.1/"},
        {"http://127.0.0.1/<b>", "<i>&</i>", "http://127.0.0.1/&lt;b&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        std::string html = browser::ErrorPageHtml(c.uri, c.reason);
        EXPECT_THAT(html, HasSubstr(std::string(">") + c.shownUri + "</span>"));
        EXPECT_THAT(html, HasSubstr(std::string("href=\"") + c.shownUri + "\">重试</a>"));
        EXPECT_THAT(html, Not(HasSubstr("<script")));
        EXPECT_THAT(html, Not(HasSubstr("<b>")));
        if (std::string(c.reason) == "<i>&</i>")
            EXPECT_THAT(html, HasSubstr("&lt;i&gt;&amp;&lt;/i&gt;"));
        else
            EXPECT_THAT(html, HasSubstr(c.reason));
    }
}

TEST(ErrorPageReasons, EachEngineErrorInPlainWords) {
    struct Case {
        GQuark domain;
        int code;
        const char* reason;  // nullptr: called off, no page
    };
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, browser::kReasonRefused},
        {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, browser::kReasonHostNotFound},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, browser::kReasonHostNotFound},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, browser::kReasonHostNotFound},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, browser::kReasonHostNotFound},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, browser::kReasonReset},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, browser::kReasonNoAnswer},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, browser::kReasonTls},
        {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, browser::kReasonTls},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, browser::kReasonOther},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, browser::kReasonOther},
        {G_IO_ERROR, G_IO_ERROR_FAILED, browser::kReasonOther},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, nullptr},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, nullptr},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, nullptr},
        {WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, nullptr},  // the player's
        {WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_FAILED, browser::kReasonOther},
    };
    for (const Case& c : cases) {
        GError* error = g_error_new_literal(c.domain, c.code, "the engine's words");
        SCOPED_TRACE(std::string(g_quark_to_string(c.domain)) + " " + std::to_string(c.code));
        EXPECT_EQ(browser::LoadCalledOff(error), c.reason == nullptr);
        if (c.reason) {
            EXPECT_STREQ(browser::FailureReason(error), c.reason);
        }
        g_error_free(error);
    }
}

// A loopback host that takes connections and never answers: the kernel accepts them into the
// queue, nobody reads.
class SilentHost {
public:
    SilentHost() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no silent host");
        port_ = ntohs(address.sin_port);
    }
    ~SilentHost() { close(fd_); }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_;
    int port_ = 0;
};

// A loopback host that reads each request and resets the connection instead of answering.
class ResettingHost {
public:
    ResettingHost() : service_(g_socket_service_new()) {
        GError* error = nullptr;
        port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_), nullptr, &error);
        if (!port_)
            throw std::runtime_error(error->message);
        g_signal_connect(service_, "incoming", G_CALLBACK(Incoming), nullptr);
        g_socket_service_start(service_);
    }
    ~ResettingHost() {
        g_socket_service_stop(service_);
        g_object_unref(service_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Waits for the request without holding the loop: the engine may open a connection early
    // and send nothing on it.
    static gboolean Incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer) {
        auto* buffer = new char[1024];
        g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(connection)), buffer,
                                  1024, G_PRIORITY_DEFAULT, nullptr, Read,
                                  new Pending{G_SOCKET_CONNECTION(g_object_ref(connection)), buffer});
        return TRUE;
    }
    struct Pending {
        GSocketConnection* connection;
        char* buffer;
    };
    static void Read(GObject* stream, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
        GSocket* socket = g_socket_connection_get_socket(pending->connection);
        struct linger reset{1, 0};  // closed at once, with a reset
        setsockopt(g_socket_get_fd(socket), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        g_socket_close(socket, nullptr);
        g_object_unref(pending->connection);
        delete[] pending->buffer;
        delete pending;
    }

    GSocketService* service_;
    unsigned port_ = 0;
};

class ErrorPageTest : public PaneTest {
protected:
    // What the page in the pane shows, as a person reads it.
    std::string Text(TWebBrowser& pane) { return RunScript(ViewOf(pane), "document.body.innerText"); }
    std::string Script(TWebBrowser& pane, const std::string& script) {
        return RunScript(ViewOf(pane), script);
    }
    std::string Title(TWebBrowser& pane) {
        const char* title = webkit_web_view_get_title(ViewOf(pane));
        return title ? title : "";
    }
    // Runs the loop until the pane shows the error page.
    bool WaitForErrorPage(TWebBrowser& pane) {
        return RunUntil([&] {
            WebKitWebView* view = ViewOf(pane);
            const char* title = view ? webkit_web_view_get_title(view) : nullptr;
            return title && std::string(title) == "页面没能打开" &&
                   !webkit_web_view_is_loading(view);
        });
    }
};

TEST_F(ErrorPageTest, ARefusedConnectionShowsTheErrorPageInEachShownPane) {
    for (TWebBrowser* pane : {w, other}) {
        SCOPED_TRACE(pane->Name());
        events.Clear();
        std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/test/target.html";
        pane->Navigate(url);
        ASSERT_TRUE(WaitForErrorPage(*pane));
        RunFor(200ms);  // room for any stray event of the error page's own load

        EXPECT_THAT(events.Lines(), ElementsAre(pane->Name() + " BeforeNavigate " + url,
                                                pane->Name() + " DownloadBegin",
                                                pane->Name() + " DownloadComplete"));
        std::string text = Text(*pane);
        EXPECT_THAT(text, HasSubstr(url));
        EXPECT_THAT(text, HasSubstr(browser::kReasonRefused));
        EXPECT_THAT(text, HasSubstr("重试"));
        EXPECT_EQ(Script(*pane, "location.href"), url);
        EXPECT_EQ(Script(*pane, "document.querySelector('a.retry').href"), url);
    }
}

TEST_F(ErrorPageTest, AConnectionResetAfterTheRequestShowsItsReason) {
    ResettingHost host;
    std::string url = host.Url("/reset");
    w->Navigate(url);
    ASSERT_TRUE(WaitForErrorPage(*w));
    EXPECT_THAT(Text(*w), HasSubstr(browser::kReasonReset));
    EXPECT_THAT(Text(*w), HasSubstr(url));
}

// The pop-up catcher is never on the screen: its failed loads are left to the engine.
TEST_F(ErrorPageTest, TheHiddenCatcherShowsNoErrorPageOfOurs) {
    std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/";
    w2->Navigate(url);
    ASSERT_TRUE(WaitForCompleted(*w2, 1));
    RunFor(300ms);
    EXPECT_NE(Title(*w2), "页面没能打开");
}

// A load called off by a newer one shows nothing of its own.
TEST_F(ErrorPageTest, ALoadSupersededByANewerOneShowsNoErrorPage) {
    SilentHost host;
    w->Navigate(host.Url("/never"));
    ASSERT_TRUE(RunUntil([&] { return events.Has("w DownloadBegin"); }));
    std::string after = portal.Url("/test/target.html?via=after");
    w->Navigate(after);
    ASSERT_TRUE(RunUntil([&] { return !webkit_web_view_is_loading(ViewOf(*w)); }));
    RunFor(300ms);
    EXPECT_STREQ(webkit_web_view_get_uri(ViewOf(*w)), after.c_str());
    EXPECT_EQ(Script(*w, "document.getElementById('via').textContent"), "after");
}

// A load that turns into a download (here one refused, asked for with no press on the page)
// fails as taken over by it: the page before stays, with no error page.
TEST_F(ErrorPageTest, ALoadTakenOverByADownloadShowsNoErrorPage) {
    Load(*w, portal.Url("/test/target.html?via=before"));
    int completed = Completed(*w);
    w->Navigate(portal.Url("/chuzhong/personal/download.aspx?f=small"));
    ASSERT_TRUE(WaitForCompleted(*w, completed + 1));
    RunFor(300ms);
    EXPECT_NE(Title(*w), "页面没能打开");
    EXPECT_EQ(Script(*w, "document.getElementById('via').textContent"), "before");
}

TEST_F(ErrorPageTest, TheFailedAddressIsKeptOnceInTheHistory) {
    std::string first = portal.Url("/test/target.html?via=first");
    Load(*w, first);
    std::string refused = "http://127.0.0.1:" + std::to_string(FreePort()) + "/";
    w->Navigate(refused);
    ASSERT_TRUE(WaitForErrorPage(*w));

    WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(ViewOf(*w));
    EXPECT_EQ(webkit_back_forward_list_get_length(history), 2u);
    EXPECT_STREQ(webkit_web_view_get_uri(ViewOf(*w)), refused.c_str());
    int completed = Completed(*w);
    w->GoBack();
    ASSERT_TRUE(WaitForCompleted(*w, completed + 1));
    EXPECT_STREQ(webkit_web_view_get_uri(ViewOf(*w)), first.c_str());
    EXPECT_EQ(Script(*w, "document.getElementById('via').textContent"), "first");
}

// Refresh on the error page asks for the failed address again, as a load of the pane's.
TEST_F(ErrorPageTest, RefreshOnTheErrorPageTriesTheAddressAgain) {
    std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/again";
    w->Navigate(url);
    ASSERT_TRUE(WaitForErrorPage(*w));
    RunFor(200ms);
    events.Clear();
    w->Refresh();
    ASSERT_TRUE(WaitForCompleted(*w, 1));
    ASSERT_TRUE(WaitForErrorPage(*w));
    RunFor(200ms);
    EXPECT_THAT(events.Lines(),
                ElementsAre("w BeforeNavigate " + url, "w DownloadBegin", "w DownloadComplete"));
    EXPECT_THAT(Text(*w), HasSubstr(browser::kReasonRefused));
}

// The no-answer limit on the test's clock: a host that takes the request and sends nothing
// fails 30 s after the last byte moved, not a millisecond early; the request's own bytes may
// have gone out before the limit's first reading or after it, one look (1 s) later at most.
// And not for a load that was answered.
TEST_F(ErrorPageTest, AHostThatNeverAnswersFailsAfterThirtySeconds) {
    tk::test::ManualClock clock;
    QuietHost host;
    std::string url = host.Url("/never");
    std::uint64_t before = browser::NetworkBytesMoved().value_or(0);
    w->Navigate(url);
    ASSERT_TRUE(RunUntil([&] { return events.Has("w DownloadBegin"); }));
    std::string request = host.ReadRequest();
    ASSERT_THAT(request, HasSubstr("GET /never"));
    ASSERT_TRUE(RunUntil([&] {
        return browser::NetworkBytesMoved().value_or(0) >= before + request.size();
    })) << "the request's bytes were not counted";

    clock.Advance(browser::WebKitControl::kNoAnswerMilliseconds - 1);
    RunFor(300ms);
    EXPECT_EQ(Completed(*w), 0) << "gave up early";
    EXPECT_TRUE(webkit_web_view_is_loading(ViewOf(*w)));

    clock.Advance(browser::SilenceWatch::kLookMilliseconds + 1);
    ASSERT_TRUE(WaitForErrorPage(*w));
    RunFor(200ms);
    EXPECT_THAT(events.Lines(),
                ElementsAre("w BeforeNavigate " + url, "w DownloadBegin", "w DownloadComplete"));
    EXPECT_THAT(Text(*w), HasSubstr(browser::kReasonNoAnswer));
    EXPECT_THAT(Text(*w), HasSubstr(url));
    EXPECT_FALSE(clock.Pending());
}

TEST_F(ErrorPageTest, AnAnsweredLoadIsNotCutOff) {
    tk::test::ManualClock clock;
    Load(*w, portal.Url("/test/target.html?via=answered"));
    EXPECT_FALSE(clock.Pending()) << "the answer left the limit running";
    clock.Advance(browser::WebKitControl::kNoAnswerMilliseconds);
    RunFor(200ms);
    EXPECT_EQ(Script(*w, "document.getElementById('via').textContent"), "answered");
    EXPECT_EQ(Completed(*w), 1);
}

}  // namespace
}  // namespace browser_test
