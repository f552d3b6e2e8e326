// The rules behind downloads: the name a file is proposed under, and which downloads may ask.
#include <glib.h>
#include <gtest/gtest.h>

#include <limits>

#include "browser/download_policy.h"
#include "browser/download_window.h"
#include "browser/web_address.h"
#include "browser/file_name.h"

namespace browser_test {
namespace {

using browser::DownloadVerdict;

// Feeds plain values to the functions that decide about a download and compares what they return,
// with no pane, page or window opened. A suggested name is reduced to one bare file name, a
// request is turned into one verdict, an address is reduced to its origin, and byte counts become
// the text of the progress window. The tests share no state, so they can run in any order.
TEST(PlainFileNameTest, KeepsOnlyAPlainNameForTheChosenFolder) {
    struct Case {
        std::string suggested;
        std::string plain;
    };
    // An empty result means that no usable name is left: "a/b/" has nothing after its last
    // separator, and "..." loses all its dots. Both slash and backslash separate folders, and dots
    // and spaces are stripped at the ends but kept inside a name.
    const Case cases[] = {
        {"thesis.odt", "thesis.odt"},
        {"教案 第一课.docx", "教案 第一课.docx"},
        {"../../.bashrc", "bashrc"},                   // no folders, no hidden file
        {"/etc/passwd", "passwd"},
        {"..\\..\\boot.ini", "boot.ini"},             // a Windows path
        {"...", ""},
        {"..", ""},
        {"", ""},
        {"a/b/", ""},                                  // names a folder, not a file
        {"re\nport\t.pdf", "report.pdf"},              // control characters go
        {"bell\x07\x7f.txt", "bell.txt"},
        {"  .hidden  ", "hidden"},
        {"name. . .", "name"},
        {std::string("bad\xff\xfe.txt"), "bad.txt"},   // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(browser::PlainFileName(c.suggested), c.plain) << c.suggested;
}

TEST(PlainFileNameTest, ALongNameIsCutOnACharacterBoundaryAndKeepsItsExtension) {
    std::string stem;
    // 300 bytes of stem and 4 of extension make 304, too long for the limit.
    for (int i = 0; i < 100; ++i)
        stem += "资";  // three bytes each
    std::string name = browser::PlainFileName(stem + ".pdf");
    EXPECT_LE(name.size(), browser::kMaxFileNameBytes);
    EXPECT_TRUE(name.ends_with(".pdf")) << name;
    EXPECT_TRUE(g_utf8_validate(name.c_str(), -1, nullptr)) << name;
    // 83 characters take 249 bytes, 253 with ".pdf"; an 84th would make 256 and pass the limit. A
    // cut at a plain byte count could split a character and fail the UTF-8 check above.
    EXPECT_EQ(name.size(), 83u * 3 + 4) << "as many whole characters as fit";

    std::string plain(300, 'x');
    EXPECT_EQ(browser::PlainFileName(plain), std::string(browser::kMaxFileNameBytes, 'x'));
}

TEST(DownloadPolicyTest, AsksOnlyForDownloadsTheUserStartedInAShownPane) {
    const std::string own = "http://127.0.0.1:8610";
    // Infinity stands for a pane that had no gesture, so it compares as older than whatever limit
    // the policy sets.
    const double never = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::string url;
        std::string page;
        bool fromPane, shown;
        double sinceGesture;
        bool dialogOpen;
        DownloadVerdict verdict;
    };
    const std::string page = "http://127.0.0.1:8610/chuzhong/personal/showlist.aspx?c=208";
    const std::string file = "http://127.0.0.1:8610/chuzhong/personal/download.aspx?f=small";
    // Most refused rows differ from an accepted one in a single value, so the verdict points at
    // the rule that caused it. The rows at 4.9 and 5.1 seconds fence in the age limit of a
    // gesture. A data: or blob: address has no server of its own, so there the page's origin
    // decides, and another port already makes it foreign.
    const Case cases[] = {
        {"a click on a link", file, page, true, true, 0.2, false, DownloadVerdict::kAsk},
        {"https", "https://example.test/a.zip", page, true, true, 1, false, DownloadVerdict::kAsk},
        {"a click a while ago", file, page, true, true, 4.9, false, DownloadVerdict::kAsk},
        {"the click too long ago", file, page, true, true, 5.1, false, DownloadVerdict::kNoGesture},
        {"no click ever", file, page, true, true, never, false, DownloadVerdict::kNoGesture},
        {"a hidden pane", file, page, true, false, 0.2, false, DownloadVerdict::kHiddenPane},
        {"no pane of ours", file, page, false, false, 0.2, false, DownloadVerdict::kNotFromPane},
        {"a dialog is up", file, page, true, true, 0.2, true, DownloadVerdict::kDialogOpen},
        {"a local file", "file:///etc/passwd", page, true, true, 0.2, false,
         DownloadVerdict::kScheme},
        {"ftp", "ftp://127.0.0.1/a", page, true, true, 0.2, false, DownloadVerdict::kScheme},
        {"data: from the portal", "data:text/plain,hi", page, true, true, 0.2, false,
         DownloadVerdict::kAsk},
        {"blob: from the portal", "blob:http://127.0.0.1:8610/0b8e", page, true, true, 0.2,
         false, DownloadVerdict::kAsk},
        {"data: from the public site", "data:text/plain,hi", "http://localhost:8611/x", true,
         true, 0.2, false, DownloadVerdict::kForeignData},
        {"data: from the portal's host on another port", "data:text/plain,hi",
         "http://127.0.0.1:8611/x", true, true, 0.2, false, DownloadVerdict::kForeignData},
        {"blob: from a page with no address", "blob:null/1", "", true, true, 0.2, false,
         DownloadVerdict::kForeignData},
    };
    for (const Case& c : cases) {
        browser::DownloadRequest request;
        request.url = c.url;
        request.pageUrl = c.page;
        request.fromPane = c.fromPane;
        request.paneShown = c.shown;
        request.secondsSinceGesture = c.sinceGesture;
        request.dialogOpen = c.dialogOpen;
        EXPECT_EQ(browser::DecideDownload(request, own), c.verdict) << c.what;
    }
}

// Scheme and host come back in lower case, and path and query are dropped. Addresses without a
// host give an empty string, which callers must not take for an origin of their own.
TEST(DownloadPolicyTest, OriginsCompareSchemeHostAndPort) {
    EXPECT_EQ(browser::OriginOf("HTTP://127.0.0.1:8610/a?b"), "http://127.0.0.1:8610");
    EXPECT_EQ(browser::OriginOf("http://LocalHost/x"), "http://localhost");
    EXPECT_EQ(browser::OriginOf("data:text/plain,x"), "");
    EXPECT_EQ(browser::OriginOf("not an address"), "");
}

// A total of 0 means the size is unknown, so no percentage is shown. Units are decimal: 1500000
// bytes are 1.5 MB. 999960 bytes are already written as 1.0 MB, which avoids a rounded "1000.0" of
// the smaller unit, and 1310720 of 52428800 is 2.5 per cent, shown as 2.
TEST(DownloadWindowTest, ProgressSaysBytesAndPercentWhenTheSizeIsKnown) {
    EXPECT_EQ(browser::ProgressText(0, 0), "已下载 0 字节");
    EXPECT_EQ(browser::ProgressText(999, 0), "已下载 999 字节");
    EXPECT_EQ(browser::ProgressText(999960, 0), "已下载 1.0 MB");
    EXPECT_EQ(browser::ProgressText(1500000, 0), "已下载 1.5 MB");
    EXPECT_EQ(browser::ProgressText(1310720, 52428800), "已下载 1.3 MB / 52.4 MB（2%）");
    EXPECT_EQ(browser::ProgressText(52428800, 52428800), "已下载 52.4 MB / 52.4 MB（100%）");
}

}  // namespace
}  // namespace browser_test
