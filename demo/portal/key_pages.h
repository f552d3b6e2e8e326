// The page for the browser keys' tests: a word found a known number of times, and reports of
// what the page sees (its keys, its selection, its size, each showing).
#pragma once

#include <httplib.h>

#include <string>

#include "routes.h"

namespace portal {

// How often KeysPage holds kKeysPageWord, in any case.
inline constexpr int kKeysPageMatches = 5;
inline constexpr char kKeysPageWord[] = "kiwi";

// Reports, each a GET of /test/echo?via=WHAT&...&page=NAME (NAME the page's own ?page=):
//   via=shown                   the page is shown (loaded, or taken again from the history)
//   via=size&width=W&ratio=R    on showing and on each resize: innerWidth, devicePixelRatio
//   via=keydown&key=K&ctrl=C    each key that reaches the page
//   via=selection&at=ID         the selection moved into the match with that id (m1 to m5)
std::string KeysPage();

// /test/keys.html
void KeysPageHandler(Context&, const httplib::Request&, httplib::Response& response);

}  // namespace portal
