// What the portal tests look for in pages and responses.
#include "page_checks.h"

#include <glib.h>

#include <regex>

namespace portal_test {

// Small helpers that turn page text and HTTP responses into plain values, which the tests then
// assert on. They keep nothing between calls except constant patterns, and a cookie's value is cut
// out of the header found by the lookup that returns the whole header.
bool IsUtf8(const std::string& text) {
    // With the size passed, a NUL byte inside the text makes it invalid instead of ending the
    // check early.
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

std::vector<std::string> OutsideReferences(const std::string& html) {
    static const std::regex kReference(
        R"(\b(src|srcset|poster|background)\s*=[^>]*|<link\b[^>]*>|url\s*\(|@import|)"
        R"(<object\b|<embed\b)",
        std::regex::icase);
    static const std::string kInlineIcon = R"(<link rel="icon" href="data:,">)";
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), kReference);
         it != std::sregex_iterator(); ++it) {
        // Only this exact spelling is let through; the same icon written with other spacing is
        // reported.
        if (it->str() != kInlineIcon) {
            found.push_back(it->str());
        }
    }
    return found;
}

std::optional<std::string> SetCookieHeader(const httplib::Response& response,
                                           const std::string& name) {
    std::size_t count = response.get_header_value_count("Set-Cookie");
    for (std::size_t i = 0; i < count; ++i) {
        std::string header = response.get_header_value("Set-Cookie", i);
        // The "=" keeps a longer cookie name with the same beginning from matching.
        if (header.starts_with(name + "=")) {
            return header;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SetCookieValue(const httplib::Response& response,
                                          const std::string& name) {
    auto header = SetCookieHeader(response, name);
    if (!header) {
        return std::nullopt;
    }
    std::string value = header->substr(name.size() + 1);
    // Without a ';' find gives npos, and substr then keeps the whole rest.
    return value.substr(0, value.find(';'));
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Moving on by one character counts overlapping matches: "aa" occurs twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace portal_test
