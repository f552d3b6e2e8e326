// What an address names, read the lenient way the engine reads it.
#pragma once

#include <string>
#include <string_view>

namespace browser {

// "scheme://host[:port]" of `url` in lower case, the port only when the address gives one;
// empty when `url` has no host.
std::string OriginOf(std::string_view url);

// An http or https address with a host: what may be shown outside the page that named it.
bool IsWebAddress(std::string_view url);

// Why the engine could not take `url`, or nothing: an address needs a scheme, and a web address
// a host.
std::string AddressProblem(const std::string& url);

}  // namespace browser
