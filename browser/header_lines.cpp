// Request headers as "Name: value" lines.
#include "browser/header_lines.h"

#include <algorithm>
#include <string_view>

#include "toolkit/types.h"

namespace browser {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// RFC 9110's token characters.
bool IsTokenCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

// A value may hold tabs, but no other control character, least of all a line break that would
// start another header.
bool IsValueCharacter(unsigned char c) {
    // Taking the byte as unsigned lets 0x80 and up pass, so UTF-8 text in a value is accepted.
    return c == '\t' || (c >= 0x20 && c != 0x7f);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Splits at the first colon only: "Host: a:80" gives "Host" and "a:80". A blank before the colon
// fails the name check, while an empty value is allowed.
HeaderField ParseLine(std::string_view line) {
    auto colon = line.find(':');
    std::string_view name = line.substr(0, colon);
    // The missing colon is handled apart because npos + 1 wraps to 0, which would make the whole
    // line the value.
    std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
    if (colon == std::string_view::npos || name.empty() ||
        !std::all_of(name.begin(), name.end(), IsTokenCharacter) ||
        !std::all_of(value.begin(), value.end(), IsValueCharacter)) {
        // Control characters and tabs become "?", so the message stays on one line.
        std::string shown;
        for (unsigned char c : line)
            shown += IsValueCharacter(c) && c != '\t' ? std::string(1, char(c)) : "?";
        throw tk::Error("This is no request header: \"" + shown + "\".");
    }
    return {std::string(name), std::string(Trimmed(value))};
}

}  // namespace

std::vector<HeaderField> ParseHeaderLines(const std::string& lines) {
    std::vector<HeaderField> fields;
    std::string_view rest = lines;
    while (!rest.empty()) {
        // A lone CR or LF ends nothing: it stays in the line and ParseLine rejects it, as it does
        // an empty line.
        auto end = rest.find(kLineEnd);
        if (end == std::string_view::npos)
            throw tk::Error("Request headers end each line with CR LF.");
        fields.push_back(ParseLine(rest.substr(0, end)));
        rest.remove_prefix(end + kLineEnd.size());
    }
    return fields;
}

}  // namespace browser
