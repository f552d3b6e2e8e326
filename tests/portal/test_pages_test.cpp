// The pages for tests and benchmarks under /test/, the cookie and echo pages, the load beacon.
#include <gtest/gtest.h>

#include <regex>

#include "page_checks.h"
#include "portal_process.h"

namespace portal_test {
namespace {

// Fetches the portal's test pages over HTTP and compares status, headers and exact pieces of the
// body; no script runs here, so what a page would do in a browser is judged by its text. A table
// drives the check of the static content on both ports, while the tests after it cover delays, a
// stalled answer, cookies, echoed requests and the load beacon. Each test starts its own portal,
// so log lines and options such as --load-beacon do not carry over from one to another.
struct TestPage {
    const char* target;
    std::vector<std::string> parts;  // ids and links the integration tests rely on
};

// The parts are matched byte for byte, quotes and escapes included: popup_chain.html has
// window.open with single quotes, popup_chain_1.html with double ones. In the data-link row the
// address stands in an attribute, so its <p> is expected as &lt;p&gt;. A change to a page's markup
// has to be repeated here.
const TestPage kTestPages[] = {
    {"/test/",
     {"popup_frames.html", "popup_chain.html", "downloads.html", "new_window.html",
      "auto_download.html", "gesture_download.html", "data_download.html"}},
    {"/test/popup_frames.html",
     {"id=\"open-popup\"", "window.open('frames.html')", "id=\"open-popup-link\"",
      "href=\"frames.html\" target=\"_blank\""}},
    {"/test/frames.html",
     {"id=\"frame-a\"", "src=\"frame_a.html\"", "id=\"frame-b\"", "src=\"frame_b.html\""}},
    {"/test/frame_a.html", {"框架 a"}},
    {"/test/frame_b.html", {"框架 b"}},
    {"/test/popup_chain.html", {"id=\"open-chain\"", "window.open('popup_chain_1.html')"}},
    {"/test/popup_chain_1.html", {"id=\"open-next\"", "window.open(\"popup_chain_2.html\")"}},
    {"/test/popup_chain_2.html", {"连续弹出到此结束"}},
    {"/test/downloads.html",
     {"id=\"frame-a\"", "id=\"frame-b\"", "id=\"frame-c\"", "id=\"pixel-1\"", "id=\"pixel-2\"",
      "id=\"pixel-3\""}},
    {"/test/new_window.html",
     {"id=\"link-blank\" href=\"target.html?via=link\" target=\"_blank\"", "id=\"button-open\"",
      "window.open('target.html?via=open')",
      "id=\"form-blank\" method=\"post\" action=\"echo\" target=\"_blank\"", "id=\"form-submit\""}},
    {"/test/target.html?via=link", {"<span id=\"via\">link</span>"}},
    {"/test/popups.html?kind=storm", {"id=\"whole-page\"", "window.open(", "via=storm-done"}},
    {"/test/popups.html?kind=unasked", {"setInterval(", "via=unasked-done"}},
    {"/test/popups.html?kind=link", {"id=\"whole-page\"", "target=\"_blank\"", "via=link-done"}},
    {"/test/popups.html?kind=data-link",
     {"href=\"data:text/html,&lt;p&gt;data&lt;/p&gt;\" target=\"_blank\"", "via=data-link-done"}},
    {"/test/popups.html?kind=javascript-link",
     {"href=\"javascript:void(0)\" target=\"_blank\"", "via=javascript-link-done"}},
    {"/test/popups.html?kind=data", {"window.open('data:", "via=data-done"}},
    {"/test/popups.html?kind=javascript", {"window.open('javascript:", "via=javascript-done"}},
    {"/test/popups.html?kind=file", {"window.open('file:", "via=file-done"}},
    {"/test/popups.html?kind=blank", {"window.open()", "via=blank-done"}},
    {"/test/window_tricks.html?do=fullscreen", {"requestFullscreen()", "via=fullscreen-done"}},
    {"/test/window_tricks.html?do=move", {"window.moveTo(", "via=move-done"}},
    {"/test/window_tricks.html?do=resize", {"window.resizeTo(", "via=resize-done"}},
    {"/test/window_tricks.html?do=close", {"window.close()", "via=close-done"}},
    {"/test/busy.html", {"id=\"busy\"", "while(true){}"}},
    {"/test/faces.html", {"id=\"faces\"", "measureText(", "fetch('echo?' + report)"}},
    {"/test/fullscreen.html?element=div", {"<div id=\"target\"", "requestFullscreen()",
                                            "exitFullscreen()", "via=fullscreen-"}},
    {"/test/fullscreen.html?element=canvas", {"<canvas id=\"target\"", "fillRect("}},
    {"/test/fullscreen.html?element=video", {"<video id=\"target\"", "target.poster="}},
};

// One portal serves both rounds, and the client is built from the port so that the same table runs
// against each. A page that gives no answer ends the test, while a wrong status or a lacking part
// is noted and the loop goes on.
TEST(TestPagesTest, EachAnswersOnBothHostsWithWhatTestsClick) {
    Portal portal;
    for (int port : {portal.PortalPort(), portal.PublicPort()}) {
        httplib::Client client("127.0.0.1", port);
        for (const TestPage& page : kTestPages) {
            auto response = client.Get(page.target);
            ASSERT_TRUE(response) << page.target;
            EXPECT_EQ(response->status, 200) << page.target;
            EXPECT_TRUE(IsUtf8(response->body)) << page.target;
            for (const std::string& part : page.parts) {
                EXPECT_NE(response->body.find(part), std::string::npos)
                    << page.target << " lacks " << part;
            }
        }
    }
}

// Every frame and picture the pages name is there, so a load ends with all downloads done.
TEST(TestPagesTest, EverythingTheFramePagesReferToAnswers) {
    Portal portal;
    auto client = portal.PortalClient();
    // Group 1 is the address between the quotes. The raw string needs its own delimiter because
    // the pattern contains a parenthesis followed by a quote, which would end a plain raw string
    // early.
    static const std::regex kSource(R"re(src="([^"]+)")re");
    for (const char* target : {"/test/frames.html", "/test/downloads.html"}) {
        auto page = client.Get(target);
        ASSERT_TRUE(page);
        int references = 0;
        // The iterator points into page->body, so that response must stay alive and unchanged
        // while the loop runs; the fetched pieces go into a variable of their own.
        for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), kSource);
             it != std::sregex_iterator(); ++it, ++references) {
            // The sources are relative to the page's directory: frame_a.html is asked for as
            // /test/frame_a.html.
            auto part = client.Get("/test/" + (*it)[1].str());
            ASSERT_TRUE(part) << (*it)[1];
            EXPECT_EQ(part->status, 200) << (*it)[1];
        }
        // Without the count, a page whose sources no longer match the pattern would pass with
        // nothing fetched.
        EXPECT_EQ(references, std::string(target) == "/test/frames.html" ? 2 : 6) << target;
    }
    auto pixel = client.Get("/test/pixel.gif?n=1");
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->get_header_value("Content-Type"), "image/gif");
    // no-store keeps a browser from answering out of its cache, so each load asks for the picture
    // again.
    EXPECT_EQ(pixel->get_header_value("Cache-Control"), "no-store");
    EXPECT_TRUE(pixel->body.starts_with("GIF89a"));
}

TEST(TestPagesTest, SlowPageWaitsAsAskedAndRefusesNonsense) {
    Portal portal;
    auto client = portal.PortalClient();
    // A steady clock does not jump when the system time is set. The measured time includes
    // connecting and reading, so only the lower bound of 300 ms can be relied on.
    auto start = std::chrono::steady_clock::now();
    auto response = client.Get("/test/slow?ms=300");
    auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_NE(response->body.find("<span id=\"delay\">300</span>"), std::string::npos);
    EXPECT_GE(waited, 300ms);

    // Not a number, negative, empty and fractional: each is refused with 400 and not read as some
    // default delay.
    for (const char* bad :
         {"/test/slow?ms=abc", "/test/slow?ms=-5", "/test/slow?ms=", "/test/slow?ms=1.5"}) {
        auto refused = client.Get(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->status, 400) << bad;
    }
}

TEST(TestPagesTest, NeverPageSendsItsFirstPartThenStalls) {
    Portal portal;
    // The answer never completes, so it is read raw: RawExchange hands back what has come once its
    // 1500 ms are over.
    std::string reply = RawExchange(portal.PublicPort(),
                                    "GET /test/never HTTP/1.1\r\nHost: x\r\n\r\n", 1500ms);
    ASSERT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply;
    EXPECT_NE(reply.find("id=\"first-part\""), std::string::npos);
    EXPECT_EQ(reply.find("id=\"last-part\""), std::string::npos);
    std::smatch length;
    // The match refers into reply, which must outlive it. The assertion guards the conversion
    // below, as std::stoul throws on an empty match.
    ASSERT_TRUE(std::regex_search(reply, length, std::regex("Content-Length: (\\d+)")));
    // The body begins four bytes after the start of the blank line's \r\n\r\n. In a reply of 300
    // bytes with that mark at 196, 100 bytes of body have come.
    std::size_t sent = reply.size() - reply.find("\r\n\r\n") - 4;
    EXPECT_LT(sent, std::stoul(length[1])) << "less than announced has come";
}

TEST(TestPagesTest, CookieIsSetForTheHostAndEchoedEscaped) {
    Portal portal;
    auto client = portal.PublicClient();
    auto set = client.Get("/test/set_cookie?value=pane-1");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    // The whole header is compared, so an added or reordered attribute fails. Having no Domain
    // attribute is what limits the cookie to the host that set it.
    EXPECT_EQ(SetCookieHeader(*set, "tandrel_test"), "tandrel_test=pane-1; Path=/; SameSite=Lax");

    // One value holds a decoded semicolon, which would end the cookie's value and start an
    // attribute; the others are empty and 65 characters long. A refusal must also leave the cookie
    // unset.
    const std::string tooLong = "/test/set_cookie?value=" + std::string(65, 'v');
    for (const std::string& bad :
         {std::string("/test/set_cookie?value=a%3Bb"), std::string("/test/set_cookie?value="),
          tooLong}) {
        auto refused = client.Get(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->status, 400) << bad;
        EXPECT_FALSE(SetCookieHeader(*refused, "tandrel_test")) << bad;
    }

    // httplib keeps no cookies between requests, so the header is given by hand, and the request
    // without it further down finds the element present but empty.
    auto echo = client.Get("/test/echo_cookies", {{"Cookie", "tandrel_test=pane-1; other=<b>"}});
    ASSERT_TRUE(echo);
    EXPECT_NE(echo->body.find("<pre id=\"cookies\">tandrel_test=pane-1; other=&lt;b&gt;</pre>"),
              std::string::npos)
        << echo->body;
    auto none = client.Get("/test/echo_cookies");
    ASSERT_TRUE(none);
    EXPECT_NE(none->body.find("<pre id=\"cookies\"></pre>"), std::string::npos);
}

TEST(TestPagesTest, EchoShowsMethodAndBodySize) {
    Portal portal;
    auto client = portal.PortalClient();
    auto posted = client.Post("/test/echo", std::string(1234, 'a'), "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_NE(posted->body.find("<td id=\"method\">POST</td>"), std::string::npos);
    EXPECT_NE(posted->body.find("<td id=\"body-size\">1234</td>"), std::string::npos);

    // Here via comes from the form body, in the GET below from the query. The size counts the
    // bytes as sent, before decoding: 8 for via=form, 1 for the ampersand, 8 for payload= and 7
    // for %3Cx%3E make 24.
    auto form = client.Post("/test/echo", "via=form&payload=%3Cx%3E",
                            "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_NE(form->body.find("<td id=\"via\">form</td>"), std::string::npos);
    EXPECT_NE(form->body.find("<td id=\"body-size\">24</td>"), std::string::npos);

    auto fetched = client.Get("/test/echo?via=%3Cscript%3E");
    ASSERT_TRUE(fetched);
    EXPECT_NE(fetched->body.find("<td id=\"method\">GET</td>"), std::string::npos);
    EXPECT_NE(fetched->body.find("<td id=\"body-size\">0</td>"), std::string::npos);
    // The decoded value must come back escaped, or the echo page would run a script given in its
    // own address.
    EXPECT_NE(fetched->body.find("<td id=\"via\">&lt;script&gt;</td>"), std::string::npos);
}

TEST(LoadBeaconTest, OffByDefault) {
    Portal portal;
    auto response = portal.PublicClient().Get("/company/client/res_main.aspx?c=208");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body.find("__loaded"), std::string::npos);
    // Stricter than the check before it: without the option this page carries no script at all.
    EXPECT_EQ(response->body.find("<script"), std::string::npos);
}

TEST(LoadBeaconTest, EveryHtmlPageReportsItsOwnLoad) {
    Portal portal({"--load-beacon"});
    struct Beaconed {
        int port;
        const char* target;
        const char* page;  // the encoded target in the beacon
    };
    // The slash, question mark and equals sign are encoded too, so a target with its own query
    // still fits into the single page parameter. The rows cover both ports and a path that does
    // not exist.
    const Beaconed pages[] = {
        {portal.PublicPort(), "/company/client/res_main.aspx?c=208",
         "%2Fcompany%2Fclient%2Fres_main.aspx%3Fc%3D208"},
        {portal.PublicPort(), "/company/client/res_right.aspx",
         "%2Fcompany%2Fclient%2Fres_right.aspx"},
        {portal.PortalPort(), "/chuzhong/personal/main.aspx", "%2Fchuzhong%2Fpersonal%2Fmain.aspx"},
        {portal.PortalPort(), "/test/frames.html", "%2Ftest%2Fframes.html"},
        {portal.PortalPort(), "/no/such/page", "%2Fno%2Fsuch%2Fpage"},
    };
    for (const Beaconed& page : pages) {
        httplib::Client client("127.0.0.1", page.port);
        auto response = client.Get(page.target);
        ASSERT_TRUE(response) << page.target;
        std::string beacon =
            std::string("navigator.sendBeacon(\"/__loaded?page=") + page.page + "\")";
        EXPECT_EQ(CountOf(response->body, beacon), 1u) << response->body;
        // A beacon that is lacking fails here as well, since npos is not less than any position.
        EXPECT_LT(response->body.find(beacon), response->body.find("</body>"));
    }

    // The client runs no script, so the report a browser would send is posted by hand, with the
    // page in the query and an empty body.
    auto client = portal.PublicClient();
    auto reported =
        client.Post("/__loaded?page=%2Fcompany%2Fclient%2Fres_right.aspx", "", "text/plain");
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->status, 204);
    // Each page fetched above left one log line. They are read off first, or the comparison below
    // would meet the GET of the first row instead of the beacon's POST.
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        portal.NextLogLine();
    }
    EXPECT_EQ(portal.NextLogLine(), "POST " + std::to_string(portal.PublicPort()) +
                                        " /__loaded?page=%2Fcompany%2Fclient%2Fres_right.aspx");
}

}  // namespace
}  // namespace portal_test
