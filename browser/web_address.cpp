// What an address names.
#include "browser/web_address.h"

#include <glib.h>

namespace browser {

std::string OriginOf(std::string_view url) {
    // The parser needs a terminated string, which a string_view does not promise, hence the
    // temporary copy.
    GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string origin;
    const char* host = g_uri_get_host(uri);
    // An address may parse and still have no host, as with about:blank; its origin stays empty.
    if (host && *host) {
        gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
        gchar* lowerHost = g_ascii_strdown(host, -1);
        origin = std::string(scheme) + "://" + lowerHost;
        // GLib gives -1 when no port is written. Default ports are not dropped, so an http address
        // with :80 has a different origin from the same one without it.
        if (g_uri_get_port(uri) != -1)
            origin += ":" + std::to_string(g_uri_get_port(uri));
        g_free(scheme);
        g_free(lowerHost);
    }
    g_uri_unref(uri);
    return origin;
}

// Its origin says both the scheme and that there is a host.
bool IsWebAddress(std::string_view url) {
    std::string origin = OriginOf(url);
    // The "://" keeps out longer schemes that merely begin with http, and OriginOf has already
    // lowered the case.
    return origin.starts_with("http://") || origin.starts_with("https://");
}

// Lenient like the engine's own parser (a space or a stray % passes).
std::string AddressProblem(const std::string& url) {
    if (url.empty())
        return "No address was given.";
    GError* error = nullptr;
    auto flags = GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED);
    // Parsing fails without a scheme, so `scheme` below is never null.
    GUri* uri = g_uri_parse(url.c_str(), flags, &error);
    if (!uri) {
        std::string problem = "\"" + url + "\" is not a valid address: " + error->message;
        g_error_free(error);
        return problem;
    }
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    bool web = g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
    bool hostless = !host || !*host;
    // `scheme` and `host` point into `uri`, so both tests are settled before it is released.
    g_uri_unref(uri);
    // Other schemes may go without a host, so about:blank passes.
    if (web && hostless)
        return "\"" + url + "\" is not a valid address: it names no host.";
    return {};
}

}  // namespace browser
