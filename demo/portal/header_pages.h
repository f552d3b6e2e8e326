// The test page that tells which request headers its own request came with.
#pragma once

#include <string>
#include <string_view>

namespace portal {

// Shows `referer` and `acceptLanguage` (#referer, #accept-language), and reports them at once
// as GET echo?via=VIA&referer=REFERER&accept_language=ACCEPT_LANGUAGE, each percent-encoded.
std::string RequestHeadersPage(std::string_view via, std::string_view referer,
                               std::string_view acceptLanguage);

}  // namespace portal
