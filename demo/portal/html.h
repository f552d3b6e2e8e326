// HTML building blocks of the portal's pages: escaping, URL encoding, the page frame.
#pragma once

#include <string>
#include <string_view>

namespace portal {

// Escapes the five characters that could end text or an attribute value.
std::string EscapeHtml(std::string_view text);

// Percent-encodes every byte but the unreserved ones (letters, digits, "-._~").
std::string PercentEncode(std::string_view text);

// A complete UTF-8 document with the portal's inline style. It names no outside resource
// (no style sheet, script, picture or icon file), so showing it costs exactly one request.
std::string Document(std::string_view title, std::string_view body);

// Adds a script before "</body>" that reports the page's load event as a request for
// /__loaded?page=<target, percent-encoded>.
std::string WithLoadBeacon(std::string html, std::string_view target);

}  // namespace portal
