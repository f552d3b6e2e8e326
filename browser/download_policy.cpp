// Which downloads a page may offer the user.
#include "browser/download_policy.h"

#include <glib.h>

namespace browser {

namespace {

bool IsScheme(std::string_view url, const char* scheme) {
    char* parsed = g_uri_parse_scheme(std::string(url).c_str());
    bool same = parsed && g_ascii_strcasecmp(parsed, scheme) == 0;
    g_free(parsed);
    return same;
}

}  // namespace

std::string OriginOf(std::string_view url) {
    GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string origin;
    const char* host = g_uri_get_host(uri);
    if (host && *host) {
        gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
        gchar* lowerHost = g_ascii_strdown(host, -1);
        origin = std::string(scheme) + "://" + lowerHost;
        if (g_uri_get_port(uri) != -1)
            origin += ":" + std::to_string(g_uri_get_port(uri));
        g_free(scheme);
        g_free(lowerHost);
    }
    g_uri_unref(uri);
    return origin;
}

DownloadVerdict DecideDownload(const DownloadRequest& request, std::string_view ownOrigin) {
    if (!request.fromPane)
        return DownloadVerdict::kNotFromPane;
    if (!request.paneShown)
        return DownloadVerdict::kHiddenPane;
    if (!(request.secondsSinceGesture <= kGestureSeconds))
        return DownloadVerdict::kNoGesture;
    if (request.dialogOpen)
        return DownloadVerdict::kDialogOpen;
    if (IsScheme(request.url, "http") || IsScheme(request.url, "https"))
        return DownloadVerdict::kAsk;
    if (!IsScheme(request.url, "data") && !IsScheme(request.url, "blob"))
        return DownloadVerdict::kScheme;
    std::string pageOrigin = OriginOf(request.pageUrl);
    bool own = !pageOrigin.empty() && pageOrigin == OriginOf(std::string(ownOrigin));
    return own ? DownloadVerdict::kAsk : DownloadVerdict::kForeignData;
}

}  // namespace browser
