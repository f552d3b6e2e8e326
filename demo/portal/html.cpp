// HTML building blocks of the portal's pages.
#include "html.h"

namespace portal {

namespace {

// One style for every page, inline so that no page asks for a style sheet.
constexpr std::string_view kStyle =
    "body{margin:0;font:14px/1.6 \"Noto Sans CJK SC\",\"WenQuanYi Micro Hei\",sans-serif;"
    "color:#2d3748;background:#f4f7fb}"
    "header{background:#2b6cb0;color:#fff;padding:10px 16px}"
    "header h1{margin:0;font-size:18px}"
    "nav a{color:#fff;margin-right:14px;text-decoration:none}"
    "main{padding:12px 16px}"
    "h2{font-size:16px;border-left:4px solid #2b6cb0;padding-left:8px}"
    "table{border-collapse:collapse;background:#fff}"
    "th,td{border:1px solid #cbd5e0;padding:4px 10px;text-align:left}"
    "th{background:#ebf4ff}"
    "label{display:inline-block;width:6em}"
    "form p{margin:8px 0}"
    ".error{color:#c53030}.ok{color:#2f855a}.note{color:#718096;font-size:12px}"
    "footer{color:#718096;font-size:12px;padding:8px 16px}";

}  // namespace

// Works in one pass over the input, so the '&' of an entity it has just written is not escaped
// again: "a<b" becomes "a&lt;b". Bytes of multi-byte UTF-8 characters match no case and pass
// through unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, since a negative char would index outside kHex. For '/',
    // 0x2f, the high half gives '2' and the low half 'F', so "a/b" becomes "a%2Fb"; a three-byte
    // character becomes three such groups.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                          c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

// Both title and body go in as markup, unescaped, so a caller passes plain text through EscapeHtml
// first.
std::string Document(std::string_view title, std::string_view body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>";
    html += title;
    html += "</title>\n";
    // An empty icon of our own keeps the engine from asking for /favicon.ico.
    html += "<link rel=\"icon\" href=\"data:,\">\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n";
    html += body;
    html += "\n</body>\n</html>\n";
    return html;
}

std::string WithLoadBeacon(std::string html, std::string_view target) {
    // The encoded target holds only unreserved characters and '%', safe inside a JS string.
    std::string script =
        "<script>addEventListener(\"load\",function(){navigator.sendBeacon("
        "\"/__loaded?page=" + PercentEncode(target) + "\");});</script>\n";
    // Searches from the end, so the script lands before the last "</body>", which in a page from
    // Document is its real end tag. Text without that tag gets the script appended instead.
    auto end = html.rfind("</body>");
    if (end == std::string::npos) {
        html += script;
    } else {
        html.insert(end, script);
    }
    return html;
}

}  // namespace portal
