// The languages the client asks pages for (Accept-Language, navigator.languages).
#pragma once

#include <string>
#include <vector>

namespace browser {

// The client's own language first, as its window speaks it.
inline constexpr char kClientLanguage[] = "zh-CN";

// kClientLanguage, then the user's languages as BCP 47 tags ("en_US.UTF-8@euro" -> "en-US"),
// in the order given (`localeNames` as g_get_language_names gives them, ending with nullptr),
// each once. Names that make no tag ("C", "POSIX", "C.UTF-8", ...) are left out.
std::vector<std::string> PreferredLanguages(const char* const* localeNames);

}  // namespace browser
