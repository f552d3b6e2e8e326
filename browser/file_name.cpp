// The plain file name a download is proposed under.
#include "browser/file_name.h"

#include <glib.h>

namespace browser {

namespace {

// The longest prefix of `text` of at most `bytes` bytes that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

std::string PlainFileName(std::string_view suggested) {
    // Either kind of slash may separate folders: a name from Windows uses the other one.
    std::size_t slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos)
        suggested.remove_prefix(slash + 1);

    gchar* valid = g_utf8_make_valid(suggested.data(), gssize(suggested.size()));
    std::string name;
    for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        if (g_unichar_iscntrl(c) || c == 0xFFFD)
            continue;
        name.append(p, g_utf8_next_char(p) - p);
    }
    g_free(valid);

    // A leading dot hides the file (or names . and ..); trailing spaces and dots confuse
    // other systems the file may travel to.
    std::size_t start = name.find_first_not_of(". ");
    if (start == std::string::npos)
        return {};
    name.erase(0, start);
    name.erase(name.find_last_not_of(". ") + 1);

    if (name.size() <= kMaxFileNameBytes)
        return name;
    // Too long: keep a short extension and shorten the stem.
    std::string_view whole = name;
    std::size_t dot = whole.rfind('.');
    std::string_view extension;
    if (dot != std::string_view::npos && whole.size() - dot <= 16)
        extension = whole.substr(dot);
    std::string_view stem = Utf8Prefix(whole.substr(0, whole.size() - extension.size()),
                                       kMaxFileNameBytes - extension.size());
    return std::string(stem) + std::string(extension);
}

}  // namespace browser
