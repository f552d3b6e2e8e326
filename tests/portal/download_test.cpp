// The portal's downloads: names, headers, bytes, the paced and the broken file, the pages to them.
#include <glib.h>
#include <gtest/gtest.h>

#include <future>
#include <regex>

#include "portal_process.h"

namespace portal_test {
namespace {

// Fetches the portal's downloads and checks that what arrives is what the headers promised, byte
// by byte. Most files follow one arithmetic pattern, so their content is tested without a stored
// copy. httplib does the ordinary requests, while RawExchange is used where the header must be
// seen undecoded or the client has to leave early. The later tests look at slow and broken
// transfers and at the pages that link or lead to the files.
constexpr std::size_t kSmallBytes = 64 * 1024;
constexpr std::size_t kLargeBytes = 50 * 1024 * 1024;
// The length the broken file announces, 1,048,576 bytes; half of it, 524,288, is sent.
constexpr std::size_t kBrokenBytes = 1024 * 1024;
// Must equal the server's number. With a smaller one a worker would stay idle and answer the last
// request, and the test would pass without proving anything.
constexpr int kPortalWorkers = 16;  // per listener: kWorkerThreads in demo/portal/portal_server.cpp
const std::string kDownload = "/chuzhong/personal/download.aspx";
const std::string kHostileText =
    "# tandrel-demo-portal: a download the server named ../../.bashrc\n";

// Where `bytes` first differs from the README's rule, byte i is (i + i / 256) mod 256;
// npos when it follows it throughout.
std::size_t FirstStrayByte(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The i / 256 shifts each row of 256 bytes by one: byte 255 is 255, byte 256 is 1 and byte
        // 257 is 2. A lost or doubled row is thus noticed. The pattern repeats after 65,536 bytes,
        // so callers check the length too. The cast is needed because plain char may be signed,
        // and values from 128 up would compare as negative.
        if (static_cast<unsigned char>(bytes[i]) != (i + i / 256) % 256) {
            return i;
        }
    }
    return std::string::npos;
}

// Header `name` of the answer to HEAD `target`, as it came: httplib's client decodes %XX in
// header values. Empty when the answer has none.
std::string RawHeader(int port, const std::string& target, const std::string& name) {
    // HEAD brings the headers without the file. "Connection: close" has the server end the
    // connection after its answer, so the exchange needn't wait for more.
    std::string reply = RawExchange(
        port, "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    std::smatch value;
    // The leading line break ties the match to the start of a header line, so the name can't match
    // inside another header. The name is used as part of the pattern and in the letter case given.
    if (!std::regex_search(reply, value, std::regex("\r\n" + name + ": ([^\r]*)\r\n"))) {
        return {};
    }
    // The match only points into the reply, so it is copied into a string here, before the reply
    // is destroyed.
    return value[1];
}

enum class Body { kPattern, kExactly, kErrorPage };

struct Download {
    std::string query;
    int status;
    const char* contentType;
    const char* disposition;  // empty: the header must be missing
    Body body;
    std::string text;         // kExactly: the whole body; kErrorPage: a phrase of it
    std::size_t size;         // kPattern: the length
};

const char* const kOctetStream = "application/octet-stream";
const char* const kHtml = "text/html; charset=utf-8";
const char* const kThesis = "attachment; filename=\"thesis.odt\"";
// The server sends the path in the name as it stands; dealing with it is left to the client that
// saves the file.
const char* const kHostile = "attachment; filename=\"../../.bashrc\"";
// A name beyond ASCII comes in UTF-8 too; the plain name has '_' for each such character.
const char* const kVideo =
    "attachment; filename=\"_______ ____.mp4\"; filename*=UTF-8''"
    "%E5%85%89%E7%9A%84%E5%8F%8D%E5%B0%84%E4%B8%8E%E6%8A%98%E5%B0%84%20"
    "%E5%AE%9E%E9%AA%8C%E8%A7%86%E9%A2%91.mp4";

using enum Body;

//  query                        status type          disposition body        text                  size
const Download kDownloads[] = {
    {"f=small",                   200,   kOctetStream, kThesis,    kPattern,   "",                   kSmallBytes},
    {"f=large&ms_per_chunk=0",    200,   kOctetStream, kVideo,     kPattern,   "",                   kLargeBytes},
    {"f=hostile",                 200,   kOctetStream, kHostile,   kExactly,   kHostileText,         0},
    {"f=nosuch",                  404,   kHtml,        "",         kErrorPage, "您访问的页面不存在", 0},
    {"",                          404,   kHtml,        "",         kErrorPage, "您访问的页面不存在", 0},
    {"f=large&ms_per_chunk=fast", 400,   kHtml,        "",         kErrorPage, "请求有误",           0},
    {"f=large&ms_per_chunk=-1",   400,   kHtml,        "",         kErrorPage, "请求有误",           0},
};

TEST(DownloadTest, EachAnswersWithItsNameTypeAndBytes) {
    Portal portal;
    auto client = portal.PortalClient();
    for (const Download& download : kDownloads) {
        std::string target = kDownload + "?" + download.query;
        auto response = client.Get(target);
        ASSERT_TRUE(response) << target << ": " << httplib::to_string(response.error());
        EXPECT_EQ(response->status, download.status) << target;
        EXPECT_EQ(response->get_header_value("Content-Type"), download.contentType) << target;
        // A second request, made raw because the percent signs of the video's name have to be
        // compared as sent. A missing header comes back empty, which is what the error rows
        // expect.
        EXPECT_EQ(RawHeader(portal.PortalPort(), target, "Content-Disposition"),
                  download.disposition)
            << target;
        // Guards against an answer that is complete by its own account but announces another
        // length.
        EXPECT_EQ(response->get_header_value("Content-Length"),
                  std::to_string(response->body.size()))
            << target;
        // Decides which of the row's text and size counts; the other is a filler.
        switch (download.body) {
        case kPattern:
            EXPECT_EQ(response->body.size(), download.size) << target;
            EXPECT_EQ(FirstStrayByte(response->body), std::string::npos) << target;
            break;
        case kExactly:
            EXPECT_EQ(response->body, download.text) << target;
            break;
        case kErrorPage:
            EXPECT_NE(response->body.find(download.text), std::string::npos) << target;
            break;
        }
    }
}

// With every worker of the portal host sending the large file to a client that then leaves,
// a next request is still answered: the portal noticed they left. ms_per_chunk beyond the
// slowest rate is taken as the slowest (1 s a chunk, 400 s for the file).
TEST(DownloadTest, LargeFileIsPacedAndClientsThatLeaveDoNotKeepThePortalBusy) {
    Portal portal;
    // Asks for a far slower pace than the portal allows, which is cut to one second a chunk.
    std::string request = "GET " + kDownload + "?f=large&ms_per_chunk=999999 HTTP/1.1\r\n"
                                               "Host: 127.0.0.1\r\n\r\n";
    std::vector<std::future<std::string>> leaving;
    for (int i = 0; i < kPortalWorkers; ++i) {
        // launch::async gives every request its own thread. With the default policy they might run
        // one after another inside get() and never occupy all the workers together.
        leaving.push_back(std::async(std::launch::async, [&] {
            return RawExchange(portal.PortalPort(), request, 3s);
        }));
    }
    // get() waits for each client, so after this loop all of them have stopped reading.
    for (auto& reply : leaving) {
        std::string text = reply.get();
        EXPECT_TRUE(text.starts_with("HTTP/1.1 200")) << text.substr(0, 200);
        EXPECT_NE(text.find("Content-Length: " + std::to_string(kLargeBytes)), std::string::npos);
        // At 400 seconds for 52,428,800 bytes, about 131,072 come each second, or some 393,000 in
        // three seconds. The limit of 5,242,880 leaves ample room for buffering and still catches
        // a file sent without pauses.
        EXPECT_LT(text.size(), kLargeBytes / 10) << "sent faster than asked";
    }

    auto client = portal.PortalClient();
    // Far shorter than the 400 seconds a worker would need to send its file to the end, so an
    // answer in time means that one gave up early.
    client.set_read_timeout(10s);
    auto response = client.Get("/chuzhong/personal/main.aspx");
    ASSERT_TRUE(response) << "still busy with clients that left: "
                          << httplib::to_string(response.error());
    EXPECT_EQ(response->status, 200);
}

TEST(DownloadTest, BrokenFileEndsHalfWayAndTheClientSeesAnError) {
    Portal portal;
    auto client = portal.PortalClient();
    std::string announced;
    std::string disposition;
    std::string received;
    // The first callback sees the headers before any data, the second gets the body in pieces.
    // Both store what they see, since the failed result carries no response to look at; returning
    // true lets the transfer go on.
    auto result = client.Get(
        kDownload + "?f=broken",
        [&](const httplib::Response& response) {
            announced = response.get_header_value("Content-Length");
            disposition = response.get_header_value("Content-Disposition");
            return true;
        },
        [&](const char* data, std::size_t length) {
            received.append(data, length);
            return true;
        });
    EXPECT_FALSE(result) << "a download cut off must not look complete";
    // The connection ended before the announced length was reached, which is a read error and not
    // a refused or a cancelled request.
    EXPECT_EQ(result.error(), httplib::Error::Read);
    EXPECT_EQ(announced, std::to_string(kBrokenBytes));
    EXPECT_EQ(disposition, "attachment; filename=\"thesis.odt\"");
    EXPECT_EQ(received.size(), kBrokenBytes / 2);
    // The half that came must be correct from its first byte; only its end is missing.
    EXPECT_EQ(FirstStrayByte(received), std::string::npos);
}

TEST(DownloadTest, ResourceListLinksEveryDownload) {
    Portal portal;
    auto client = portal.PortalClient();
    auto page = client.Get("/chuzhong/personal/showlist.aspx?c=208");
    ASSERT_TRUE(page);
    for (std::string name : {"small", "large", "hostile", "broken"}) {
        // The link is relative, so from this list it leads to the download page in the same
        // folder.
        EXPECT_NE(page->body.find("<a id=\"res-download-" + name + "\" href=\"download.aspx?f=" +
                                  name + "\">"),
                  std::string::npos)
            << name;
        // HEAD shows that the link works without fetching the large file or running into the
        // broken one's early end.
        auto head = client.Head(kDownload + "?f=" + name);
        ASSERT_TRUE(head) << name;
        EXPECT_EQ(head->status, 200) << name;
        EXPECT_TRUE(head->get_header_value("Content-Disposition").starts_with("attachment; "))
            << name;
    }
}

// A test page and the piece of HTML or script it must contain. The portal's address isn't known
// until a port is chosen, so the table holds a placeholder.
struct LeadingPage {
    std::string target;
    std::string part;  // with PORTAL for the portal's address
};

const LeadingPage kLeadingPages[] = {
    {"/test/auto_download.html?f=large&ms_per_chunk=0",
     "addEventListener(\"load\",function(){location.href=\"PORTAL?f=large&ms_per_chunk=0\";});"},
    {"/test/gesture_download.html?f=small",
     "<button id=\"download-button\" type=\"button\" onclick=\"location.href='PORTAL?f=small'\">"},
    // A name that could end the script's string or element is re-encoded.
    {"/test/auto_download.html?f=%22%3C%2Fscript%3E",
     "location.href=\"PORTAL?f=%22%3C%2Fscript%3E\""},
};

TEST(DownloadTest, TestPagesLeadToThePortalsDownloadsFromEitherHost) {
    Portal portal;
    // Uses the portal's port for both hosts: a page served by the public one must still point to
    // the portal for the file.
    std::string address = "http://127.0.0.1:" + std::to_string(portal.PortalPort()) + kDownload;
    for (int port : {portal.PortalPort(), portal.PublicPort()}) {
        httplib::Client client("127.0.0.1", port);
        for (const LeadingPage& page : kLeadingPages) {
            auto response = client.Get(page.target);
            ASSERT_TRUE(response) << page.target;
            EXPECT_EQ(response->status, 200) << page.target;
            // Fills in the address at run time. It contains no $ sign, which regex_replace would
            // read as a reference to a match.
            std::string part = std::regex_replace(page.part, std::regex("PORTAL"), address);
            EXPECT_NE(response->body.find(part), std::string::npos)
                << page.target << " lacks " << part;
        }

        auto data = client.Get("/test/data_download.html");
        ASSERT_TRUE(data);
        std::smatch link;
        // The match keeps pointers into data->body, so data has to outlive link. The raw strings
        // carry the delimiter "re" because the pattern itself contains a closing bracket followed
        // by a quote, which would end a plain raw string.
        ASSERT_TRUE(std::regex_search(
            data->body, link,
            std::regex(R"re(<a id="data-download" download="note.txt" )re"
                       R"re(href="data:text/plain;base64,([A-Za-z0-9+/=]+)">)re")))
            << data->body;
        gsize length = 0;
        // Returns newly allocated bytes and their count. The string below is built with that
        // count, as the data isn't promised to end in a zero.
        guchar* note = g_base64_decode(link[1].str().c_str(), &length);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(note), length),
                  "tandrel-demo-portal: note.txt from a data: address\n");
        // The memory belongs to the caller. The check above is an EXPECT, which goes on after a
        // failure, so this line is still reached; an ASSERT would return before it.
        g_free(note);
        // httplib runs no scripts, so the blob download is checked by the pieces of its code in
        // the page.
        for (const char* part : {"<a id=\"blob-download\"", "new Blob([", "a.download=\"blob.txt\"",
                                 "a.click()"}) {
            EXPECT_NE(data->body.find(part), std::string::npos) << part;
        }
    }
}

}  // namespace
}  // namespace portal_test
