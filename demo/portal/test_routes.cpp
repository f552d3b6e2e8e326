// The handlers of the pages for tests and benchmarks, on both hosts.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <string>

#include "downloads.h"
#include "frame_link_pages.h"
#include "header_pages.h"
#include "fullscreen_page.h"
#include "html.h"
#include "key_pages.h"
#include "routes.h"
#include "sheet_pages.h"
#include "staying_pages.h"
#include "test_pages.h"

namespace portal {

namespace {

// Answers the addresses under /test/ and the load beacon's /__loaded, by handing parts of a
// request (path, query, headers) to a page builder and sending the HTML it returns. TestRoutes
// gives out the table that ties each path to its handler. The handlers keep no state between
// requests; what a handler needs of the portal, such as its stop signal or port, comes in through
// Context. The slow page waits inside its handler, while the never-finishing and endless pages
// wait inside content providers, which run after the handler has returned and so own their data
// through shared pointers.
constexpr int kDefaultSlowMs = 1000;
// Bounds how long one request can hold its handler; a larger ms is cut down to this, not refused.
constexpr int kMaxSlowMs = 30000;
// Goes both into the page's text and into the pause itself, so the two agree.
constexpr int kStallSeconds = 60;
constexpr std::size_t kMaxCookieValue = 64;

using httplib::DataSink;
using httplib::Request;
using httplib::Response;

// Sets no status, so the library's 200 applies; handlers that refuse a request set theirs and
// return without coming here.
void SendPage(Response& response, const std::string& html) {
    response.set_content(html, std::string(kHtml));
}

void IndexHandler(Context&, const Request&, Response& response) {
    SendPage(response, TestIndexPage());
}

void PopupFramesHandler(Context&, const Request&, Response& response) {
    SendPage(response, PopupFramesPage());
}

void FramesHandler(Context&, const Request&, Response& response) {
    SendPage(response, FramesPage());
}

// /test/frame_a.html and its siblings: the letter names the frame.
void FrameHandler(Context&, const Request& request, Response& response) {
    std::string_view path = request.path;
    // Counts back from the end: "/test/frame_a.html" has 18 characters and "a.html" has 6, so the
    // one character at index 12 is taken, the "a". This holds only for routes that end in one
    // letter and ".html".
    SendPage(response, FramePage(path.substr(path.size() - std::string_view("a.html").size(), 1)));
}

void PopupChainHandler(Context&, const Request& request, Response& response) {
    // Stays 0 for popup_chain.html, the start of the chain; the other two routes are told apart by
    // their endings.
    int step = 0;
    if (request.path.ends_with("_1.html")) {
        step = 1;
    } else if (request.path.ends_with("_2.html")) {
        step = 2;
    }
    SendPage(response, PopupChainPage(step));
}

void BusyHandler(Context&, const Request&, Response& response) {
    SendPage(response, BusyPage());
}

void DownloadsHandler(Context&, const Request&, Response& response) {
    SendPage(response, DownloadsPage());
}

void PixelHandler(Context&, const Request&, Response& response) {
    // Never from a cache, so that every load of the downloads page asks for every picture.
    response.set_header("Cache-Control", "no-store");
    // The string is built from a view that carries its length, so zero bytes inside the picture do
    // not cut it short.
    response.set_content(std::string(PixelGif()), "image/gif");
}

// /test/slow?ms=N answers after N milliseconds (default 1000, at most 30000).
void SlowHandler(Context& context, const Request& request, Response& response) {
    // Stands when ms is absent; from_chars also leaves it untouched when parsing fails, so the
    // error code has to be looked at before the value is used.
    int delayMs = kDefaultSlowMs;
    if (request.has_param("ms")) {
        std::string text = request.get_param_value("ms");
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), delayMs);
        // A number too big for an int is still a valid wish for a long wait: 99999999999 becomes
        // 30000. With a minus sign it falls through to the next branch and gets 400, as do an
        // empty value, "abc", "1500x" and "-5".
        if (ec == std::errc::result_out_of_range && !text.starts_with('-')) {
            delayMs = kMaxSlowMs;
        } else if (ec != std::errc() || end != text.data() + text.size() || delayMs < 0) {
            response.status = 400;
            return;
        }
    }
    // For numbers that fit an int but pass the limit: 45000 becomes 30000. SlowPage below gets the
    // cut value, so it is told the wait that was asked of the stop signal.
    delayMs = std::min(delayMs, kMaxSlowMs);
    // Blocks this request's thread. The result is not looked at: when the portal stops, the wait
    // ends early and the page is still sent.
    context.stop.SleepFor(std::chrono::milliseconds(delayMs));
    SendPage(response, SlowPage(delayMs));
}

// /test/never sends the first part of its page, then nothing for 60 seconds (less when the
// portal stops), then the rest. The length is announced, so nothing is held back by
// compression or chunking.
void NeverHandler(Context& context, const Request& request, Response& response) {
    std::string html = NeverPage(kStallSeconds);
    // The beacon has to go in before the mark is looked up and the size is announced, since it
    // changes both the length and possibly the position of the mark.
    if (context.loadBeacon) {
        html = WithLoadBeacon(std::move(html), request.target);
    }
    // Shared with the provider below, which the library calls after this function has returned and
    // its locals are gone.
    auto page = std::make_shared<const std::string>(std::move(html));
    // The page must contain the mark: the provider takes this offset as the length of its first
    // part.
    std::size_t stallAt = page->find(kStallMark);
    StopSignal& stop = context.stop;
    response.set_content_provider(
        page->size(), std::string(kHtml),
        [page, stallAt, &stop](std::size_t offset, std::size_t, DataSink& sink) {
            // The first call, at offset 0, sends all that precedes the mark and returns, so those
            // bytes leave before the wait. The next call comes with offset equal to stallAt.
            if (offset < stallAt) {
                return sink.write(page->data() + offset, stallAt - offset);
            }
            if (offset == stallAt) {
                // Cut short when the portal stops; the rest is sent all the same, so the announced
                // length is kept.
                stop.SleepFor(std::chrono::seconds(kStallSeconds));
            }
            return sink.write(page->data() + offset, page->size() - offset);
        });
}

// /test/endless.html sends its page for ever, until the client goes away or the portal stops:
// as fast as the client takes it, or kb_per_s kilobytes a second (1 to 1000000).
void EndlessHandler(Context& context, const Request& request, Response& response) {
    constexpr std::size_t kChunkBytes = 64 * 1024;
    // Zero can only mean that the parameter is absent, as a given value below 1 is refused.
    int kbPerSecond = 0;  // no pause
    if (request.has_param("kb_per_s")) {
        std::string text = request.get_param_value("kb_per_s");
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), kbPerSecond);
        // Unlike the slow page's ms, a number too big for an int is refused here and not cut down.
        if (ec != std::errc() || end != text.data() + text.size() || kbPerSecond < 1 ||
            kbPerSecond > 1000000) {
            response.status = 400;
            return;
        }
    }
    // The time one chunk may take at the wanted rate, with 1024 bytes to a kilobyte: at 64 it is
    // 65536 * 1000000 / 1024 / 64 = 1000000 microseconds, one second. Multiplying first keeps the
    // precision that an early division would lose. The zero case also keeps the division from
    // running with no rate.
    auto pause = kbPerSecond ? std::chrono::microseconds(kChunkBytes * 1000000 / 1024 / kbPerSecond)
                             : std::chrono::microseconds(0);
    auto start = std::make_shared<const std::string>(EndlessPageStart());
    // Outlives the single provider calls, so the block numbers run on from one chunk to the next;
    // each request has its own count.
    auto sent = std::make_shared<std::size_t>(0);  // blocks
    StopSignal& stop = context.stop;
    response.set_chunked_content_provider(
        std::string(kHtml), [start, sent, pause, &stop](std::size_t offset, DataSink& sink) {
            // The start goes out at once and unpaced. It must not be empty, or the offset would
            // stay 0 and the blocks would never begin.
            if (offset == 0)
                return sink.write(start->data(), start->size());
            // Whole milliseconds only: 3000 kilobytes a second gives 21333 microseconds and waits
            // 21 ms, and rates above 64000 come to 0 and do not wait. A false result means the
            // portal is stopping, and returning false then ends the response.
            if (!stop.SleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(pause)))
                return false;
            std::string blocks;
            // Adds whole blocks until the chunk is full, so a chunk may run over 64 KiB by less
            // than one block. Numbering starts at 1, as the count is raised before use.
            while (blocks.size() < kChunkBytes)
                blocks += EndlessPageBlock(++*sent);
            return sink.write(blocks.data(), blocks.size());
        });
}

// The portal's download address for this request's f (default small) and ms_per_chunk: with
// the portal's host and port, so that it leads there from either host. Both are re-encoded.
std::string DownloadAddress(const Context& context, const Request& request) {
    // get_param_value returns decoded text, so without encoding it again an "&" inside f would
    // start a new parameter in the built address.
    std::string address = "http://127.0.0.1:" + std::to_string(context.portalPort) +
                          std::string(kDownloadPath) + "?f=" +
                          PercentEncode(request.has_param("f") ? request.get_param_value("f")
                                                               : "small");
    // Left out when the request has none, so that an absent value is not turned into an empty one.
    if (request.has_param("ms_per_chunk")) {
        address += "&ms_per_chunk=" + PercentEncode(request.get_param_value("ms_per_chunk"));
    }
    return address;
}

void AutoDownloadHandler(Context& context, const Request& request, Response& response) {
    SendPage(response, AutoDownloadPage(DownloadAddress(context, request)));
}

void GestureDownloadHandler(Context& context, const Request& request, Response& response) {
    SendPage(response, GestureDownloadPage(DownloadAddress(context, request)));
}

void DataDownloadHandler(Context&, const Request&, Response& response) {
    SendPage(response, DataDownloadPage());
}

void NewWindowHandler(Context&, const Request&, Response& response) {
    SendPage(response, NewWindowPage());
}

void TargetHandler(Context&, const Request& request, Response& response) {
    SendPage(response, TargetPage(request.get_param_value("via")));
}

// /test/set_cookie?value=V sets tandrel_test=V for the whole host (V: letters, digits, - and _).
void SetCookieHandler(Context&, const Request& request, Response& response) {
    // Absent and empty differ: no value parameter gives "1", while "value=" gives an empty string
    // and is refused below.
    std::string value = request.has_param("value") ? request.get_param_value("value") : "1";
    bool good = !value.empty() && value.size() <= kMaxCookieValue;
    for (char c : value) {
        // The value is put into a header line as it is, so this list also keeps out semicolons,
        // which would add cookie attributes, and line breaks, which would end the header.
        good = good && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_');
    }
    if (!good) {
        response.status = 400;
        return;
    }
    // Path=/ makes the cookie go to every path of the host, and not just to those under /test/,
    // where it is set.
    response.set_header("Set-Cookie", "tandrel_test=" + value + "; Path=/; SameSite=Lax");
    SendPage(response, CookieSetPage(value));
}

void EchoCookiesHandler(Context&, const Request& request, Response& response) {
    SendPage(response, CookieEchoPage(request.get_header_value("Cookie")));
}

void EchoHandler(Context&, const Request& request, Response& response) {
    // A multipart body is parsed into files and not kept whole; its length is in the header.
    std::size_t bodySize = request.is_multipart_form_data()
                               ? request.get_header_value<uint64_t>("Content-Length")
                               : request.body.size();
    // Only the size of the body is passed on, not its content; a missing Content-Type or via
    // arrives as an empty string.
    SendPage(response, EchoPage(request.method, bodySize, request.get_header_value("Content-Type"),
                                request.get_param_value("via")));
}

// /test/popups.html?kind=KIND and /test/window_tricks.html?do=TRICK; 404 for anything else.
void PopupsHandler(Context&, const Request& request, Response& response) {
    // A missing kind is looked up as an empty string. The empty page is the builder's sign for an
    // unknown kind, so no list of kinds is kept here.
    std::string page = PopupsPage(request.get_param_value("kind"));
    if (page.empty()) {
        response.status = 404;
        return;
    }
    SendPage(response, page);
}

void WindowTricksHandler(Context&, const Request& request, Response& response) {
    std::string page = WindowTricksPage(request.get_param_value("do"));
    if (page.empty()) {
        response.status = 404;
        return;
    }
    SendPage(response, page);
}

void FacesHandler(Context&, const Request&, Response& response) {
    SendPage(response, FacesPage());
}

void HeadersHandler(Context&, const Request& request, Response& response) {
    // Referer and Accept-Language are passed as received, and as empty strings when the client
    // sent none.
    SendPage(response, RequestHeadersPage(request.get_param_value("via"),
                                          request.get_header_value("Referer"),
                                          request.get_header_value("Accept-Language")));
}

// /test/moved?via=V: a redirect (302) to headers.html?via=V.
void MovedHandler(Context&, const Request& request, Response& response) {
    // The address is relative, so from /test/moved it leads to /test/headers.html on whichever
    // host was asked. The decoded via is encoded again to stay one parameter.
    response.set_redirect("headers.html?via=" + PercentEncode(request.get_param_value("via")), 302);
}

void AnchorHandler(Context&, const Request&, Response& response) {
    SendPage(response, AnchorPage());
}

void LeaveHandler(Context&, const Request&, Response& response) {
    SendPage(response, LeaveQuestionPage());
}

void FrameLinksHandler(Context&, const Request&, Response& response) {
    SendPage(response, FrameLinksPage());
}

void FramedHandler(Context&, const Request& request, Response& response) {
    // The builder decides which values of n exist; n is passed as text and not parsed here.
    if (auto page = FramedPage(request.get_param_value("n")))
        SendPage(response, *page);
    else
        response.status = 404;
}

// The load beacon's report: the log line is all that matters.
void LoadedHandler(Context&, const Request&, Response& response) {
    // 204 lets the answer go without a body, and no-store makes a repeated report reach the portal
    // again.
    response.status = 204;
    response.set_header("Cache-Control", "no-store");
}

using enum Site;
using enum Methods;

// site  methods      path                           handler
constexpr Route kRoutes[] = {
    {kBoth, kGet,        "/test/",                      IndexHandler},
    {kBoth, kGet,        "/test/index.html",            IndexHandler},
    {kBoth, kGet,        "/test/popup_frames.html",     PopupFramesHandler},
    {kBoth, kGet,        "/test/frames.html",           FramesHandler},
    {kBoth, kGet,        "/test/frame_a.html",          FrameHandler},
    {kBoth, kGet,        "/test/frame_b.html",          FrameHandler},
    {kBoth, kGet,        "/test/frame_c.html",          FrameHandler},
    {kBoth, kGet,        "/test/popup_chain.html",      PopupChainHandler},
    {kBoth, kGet,        "/test/popup_chain_1.html",    PopupChainHandler},
    {kBoth, kGet,        "/test/popup_chain_2.html",    PopupChainHandler},
    {kBoth, kGet,        "/test/downloads.html",        DownloadsHandler},
    {kBoth, kGet,        "/test/pixel.gif",             PixelHandler},
    {kBoth, kGet,        "/test/slow",                  SlowHandler},
    {kBoth, kGet,        "/test/never",                 NeverHandler},
    {kBoth, kGet,        "/test/busy.html",             BusyHandler},
    {kBoth, kGet,        "/test/endless.html",          EndlessHandler},
    {kBoth, kGet,        "/test/auto_download.html",    AutoDownloadHandler},
    {kBoth, kGet,        "/test/gesture_download.html", GestureDownloadHandler},
    {kBoth, kGet,        "/test/data_download.html",    DataDownloadHandler},
    {kBoth, kGet,        "/test/new_window.html",       NewWindowHandler},
    {kBoth, kGet,        "/test/target.html",           TargetHandler},
    {kBoth, kGet,        "/test/popups.html",           PopupsHandler},
    {kBoth, kGet,        "/test/window_tricks.html",    WindowTricksHandler},
    {kBoth, kGet,        "/test/faces.html",            FacesHandler},
    {kBoth, kGet,        "/test/keys.html",             KeysPageHandler},
    {kBoth, kGet,        "/test/fullscreen.html",       FullscreenHandler},
    {kBoth, kGet,        "/test/set_cookie",            SetCookieHandler},
    {kBoth, kGet,        "/test/echo_cookies",          EchoCookiesHandler},
    {kBoth, kGetAndPost, "/test/echo",                  EchoHandler},
    {kBoth, kGet,        "/test/sheet",                 SheetHandler},
    {kBoth, kGetAndPost, "/test/headers.html",          HeadersHandler},
    {kBoth, kGet,        "/test/moved",                 MovedHandler},
    {kBoth, kGet,        "/test/anchor.html",           AnchorHandler},
    {kBoth, kGet,        "/test/leave.html",            LeaveHandler},
    {kBoth, kGet,        "/test/frame_links.html",      FrameLinksHandler},
    {kBoth, kGet,        "/test/framed.html",           FramedHandler},
    {kBoth, kGetAndPost, "/__loaded",                   LoadedHandler},
};

}  // namespace

// The span points into a constant array with static storage, so callers may keep it for the whole
// run. A new handler is reachable only once it has a row there.
std::span<const Route> TestRoutes() { return kRoutes; }

}  // namespace portal
