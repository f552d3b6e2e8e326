// What the portal tests look for in pages and responses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

namespace portal_test {

bool IsUtf8(const std::string& text);

// Everything in `html` that would make a browser ask for more than the page itself:
// pictures, frames, scripts, style sheets, fonts, icons that are not inline.
std::vector<std::string> OutsideReferences(const std::string& html);

// The value the response sets for cookie `name`, if it sets it.
std::optional<std::string> SetCookieValue(const httplib::Response& response,
                                          const std::string& name);

// The whole Set-Cookie header for cookie `name`, attributes included.
std::optional<std::string> SetCookieHeader(const httplib::Response& response,
                                           const std::string& name);

// How often `part` occurs in `text`.
std::size_t CountOf(const std::string& text, const std::string& part);

}  // namespace portal_test
