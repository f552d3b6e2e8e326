// The slow upload, the Basic sign-in page and the link page.
#include "slow_pages.h"

#include <glib.h>

#include <chrono>
#include <cstdio>
#include <utility>
#include <string>

#include "html.h"

namespace portal {

namespace {

using httplib::ContentReader;
using httplib::MultipartFormData;
using httplib::Request;
using httplib::Response;
using Clock = std::chrono::steady_clock;

std::string Page(std::string_view title, std::string_view content) {
    return Document(std::string(title) + " - 测试页",
                    "<main>\n<h2>" + std::string(title) + "</h2>\n" + std::string(content) +
                        "</main>");
}

void SendPage(Context& context, const Request& request, Response& response, std::string html) {
    if (context.loadBeacon)
        html = WithLoadBeacon(std::move(html), request.target);
    response.set_content(html, std::string(kHtml));
}

// /test/slow.html: large links, one under the other, at fixed places for tests to click
// (each 56 px high, 60 px apart from the page's top, 400 px wide).
void LinksHandler(Context& context, const Request& request, Response& response) {
    std::string trickleHost = "http://127.0.0.1:" + std::to_string(context.tricklePort);
    std::string links;
    int top = 0;
    for (auto [href, text] : {std::pair<std::string, const char*>{"slow_upload.html", "慢速上传"},
                              {"basic_auth", "需要登录的页面（HTTP Basic）"},
                              {trickleHost + "/test/trickle", "慢慢应答的页面"},
                              {trickleHost + "/test/silent", "从不应答的页面"}}) {
        links += "<a id=\"link-" + std::to_string(top / 60) + "\" href=\"" + href +
                 "\" style=\"position:absolute;left:0;top:" + std::to_string(top) +
                 "px;width:400px;height:56px;display:block;background:#e8f0fa\">" + text +
                 "</a>\n";
        top += 60;
    }
    SendPage(context, request, response, Page("慢速传输", links));
}

// /test/slow_upload.html: a form that posts a file and a note to the slow upload; the file
// button at 20,20 and the send button at 20,100 (each 300 by 40 px) from the page's top left.
void UploadFormHandler(Context& context, const Request& request, Response& response) {
    SendPage(context, request, response,
             Page("慢速上传",
                  "<form method=\"post\" enctype=\"multipart/form-data\" action=\"slow_upload\">"
                  "<input id=\"file\" type=\"file\" name=\"file\" style=\"position:absolute;"
                  "left:20px;top:20px;width:300px;height:40px\">"
                  "<input id=\"note\" type=\"hidden\" name=\"note\" value=\"第三单元作业\">"
                  "<input id=\"send\" type=\"submit\" value=\"上传\" style=\"position:absolute;"
                  "left:20px;top:100px;width:300px;height:40px\"></form>\n"));
}

// POST /test/slow_upload reads the body at kSlowUploadBytesPerSecond and answers with what
// arrived: the file's name and bytes, the note, the seconds it took.
void SlowUploadHandler(Context& context, const Request& request, Response& response,
                       const ContentReader& reader) {
    const Clock::time_point start = Clock::now();
    std::size_t total = 0;
    // Keeps to the rate: each chunk waits until the bytes so far are due.
    auto pace = [&](std::size_t bytes) {
        total += bytes;
        auto due = start + std::chrono::microseconds(total * 1000000 / kSlowUploadBytesPerSecond);
        auto now = Clock::now();
        if (due > now)
            return context.stop.SleepFor(
                std::chrono::duration_cast<std::chrono::milliseconds>(due - now));
        return !context.stop.Stopping();
    };
    std::string part, fileName, note;
    std::size_t fileBytes = 0;
    bool ok;
    if (request.is_multipart_form_data()) {
        ok = reader(
            [&](const MultipartFormData& header) {
                part = header.name;
                if (part == "file")
                    fileName = header.filename;
                return true;
            },
            [&](const char* data, std::size_t length) {
                if (part == "file")
                    fileBytes += length;
                else if (part == "note" && note.size() < 1024)
                    note.append(data, length);
                return pace(length);
            });
    } else {
        ok = reader([&](const char*, std::size_t length) { return pace(length); });
    }
    if (!ok)
        return;  // the portal stops, or the client went away
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.1f", seconds);
    SendPage(context, request, response,
             Page("上传完成",
                  "<p>文件：<span id=\"name\">" + EscapeHtml(fileName) + "</span></p>\n"
                  "<p>收到 <span id=\"bytes\">" + std::to_string(fileBytes) + "</span> 字节，"
                  "用时 <span id=\"seconds\">" + took + "</span> 秒</p>\n"
                  "<p>备注：<span id=\"note\">" + EscapeHtml(note) + "</span></p>\n"));
}

// /test/basic_auth answers 401 at once until the request carries the test account, as a
// server's HTTP Basic sign-in does.
void BasicAuthHandler(Context& context, const Request& request, Response& response) {
    std::string account = std::string(kSignInUser) + ":" + std::string(kSignInPassword);
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(account.data()), account.size());
    std::string expected = std::string("Basic ") + encoded;
    g_free(encoded);
    if (request.get_header_value("Authorization") != expected) {
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"Tandrel test\", charset=\"UTF-8\"");
        response.set_content(Page("需要登录", "<p>请先登录。</p>"), std::string(kHtml));
        return;
    }
    SendPage(context, request, response,
             Page("已登录", "<p>欢迎，<span id=\"user\">" + std::string(kSignInUser) +
                                "</span></p>\n"));
}

using enum Site;
using enum Methods;

// The slow upload is the public site's (portal_server.cpp), and so are the pages that lead
// to it.
// site    methods  path                      handler
constexpr Route kRoutes[] = {
    {kPublic, kGet, "/test/slow.html",         LinksHandler},
    {kPublic, kGet, "/test/slow_upload.html",  UploadFormHandler},
    {kBoth,   kGet, "/test/basic_auth",        BasicAuthHandler},
};

}  // namespace

std::span<const Route> SlowRoutes() { return kRoutes; }

void AddSlowUpload(httplib::Server& server, Context& context) {
    server.Post(std::string(kSlowUploadPath),
                [&context](const Request& request, Response& response, const ContentReader& reader) {
                    SlowUploadHandler(context, request, response, reader);
                });
}

}  // namespace portal
