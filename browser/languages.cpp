// The languages the client asks pages for.
#include "browser/languages.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace browser {

namespace {

// ASCII only, whatever the locale's own idea of a letter.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllOf(std::string_view text, bool (*is)(char)) {
    return std::all_of(text.begin(), text.end(), is);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// "language[_territory][.codeset][@modifier]" as a tag "language[-REGION]", if it makes one:
// a language of 2 or 3 letters, a territory of 2 letters or 3 digits. The codeset says nothing
// of the language, and a modifier has no tag of its own to be sure of.
std::optional<std::string> TagOf(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    std::string_view language = name.substr(0, name.find('_'));
    std::string_view territory =
        language.size() < name.size() ? name.substr(language.size() + 1) : std::string_view();
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsLetter))
        return std::nullopt;
    std::string tag;
    for (char c : language)
        tag += Lower(c);
    if (language.size() == name.size())
        return tag;
    bool region = (territory.size() == 2 && AllOf(territory, IsLetter)) ||
                  (territory.size() == 3 && AllOf(territory, IsDigit));
    if (!region)
        return std::nullopt;
    tag += '-';
    for (char c : territory)
        tag += Upper(c);
    return tag;
}

}  // namespace

std::vector<std::string> PreferredLanguages(const char* const* localeNames) {
    std::vector<std::string> tags{kClientLanguage};
    for (const char* const* name = localeNames; name && *name; ++name) {
        std::optional<std::string> tag = TagOf(*name);
        if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end())
            tags.push_back(*tag);
    }
    return tags;
}

}  // namespace browser
