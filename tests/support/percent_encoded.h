// Text as the demo portal writes what a page reports: every byte but the unreserved ones as %XX.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

inline std::string PercentEncoded(const std::string& text) {
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
    }
    return encoded;
}
