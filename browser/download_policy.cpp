// Which downloads a page may offer the user.
#include "browser/download_policy.h"

#include <glib.h>

#include <utility>

#include "browser/web_address.h"

namespace browser {

namespace {

// Decides whether a download may be offered to the user. The checks run in a fixed order and the
// first one that fails names the verdict, so a hidden pane is reported before a missing gesture.
// Web addresses pass from any site, while data and blob addresses also need the page's origin to
// equal the given one.
bool IsScheme(std::string_view url, const char* scheme) {
    char* parsed = g_uri_parse_scheme(std::string(url).c_str());
    bool same = parsed && g_ascii_strcasecmp(parsed, scheme) == 0;
    g_free(parsed);
    return same;
}

}  // namespace

DownloadVerdict DecideDownload(const DownloadRequest& request, std::string_view ownOrigin) {
    if (!request.fromPane)
        return DownloadVerdict::kNotFromPane;
    if (!request.paneShown)
        return DownloadVerdict::kHiddenPane;
    // Written as a negated <= so that NaN is refused too; 5.0 seconds still passes, 5.1 does not.
    if (!(request.secondsSinceGesture <= kGestureSeconds))
        return DownloadVerdict::kNoGesture;
    if (request.dialogOpen)
        return DownloadVerdict::kDialogOpen;
    if (IsScheme(request.url, "http") || IsScheme(request.url, "https"))
        return DownloadVerdict::kAsk;
    if (!IsScheme(request.url, "data") && !IsScheme(request.url, "blob"))
        return DownloadVerdict::kScheme;
    std::string pageOrigin = OriginOf(request.pageUrl);
    // Without the empty test, two origins that both came out empty would count as equal.
    bool own = !pageOrigin.empty() && pageOrigin == OriginOf(std::string(ownOrigin));
    return own ? DownloadVerdict::kAsk : DownloadVerdict::kForeignData;
}

namespace {

// A local static is built on first use, so it is ready even for a call made during static
// initialization.
std::string& Site() {
    static std::string site;
    return site;
}

}  // namespace

void SetOwnSite(std::string origin) {
    Site() = std::move(origin);
}

const std::string& OwnSite() {
    return Site();
}

}  // namespace browser
