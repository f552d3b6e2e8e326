// The page that tells its request's headers.
#include "header_pages.h"

#include "html.h"

namespace portal {

std::string RequestHeadersPage(std::string_view via, std::string_view referer,
                               std::string_view acceptLanguage) {
    // Percent-encoded, the report holds nothing that could end the script's string.
    std::string report = "echo?via=" + PercentEncode(via) + "&referer=" + PercentEncode(referer) +
                         "&accept_language=" + PercentEncode(acceptLanguage);
    return Document("请求头 - 测试页",
                    "<main>\n<h2>请求头</h2>\n<table>\n<tr><th>Referer</th><td id=\"referer\">" +
                        EscapeHtml(referer) +
                        "</td></tr>\n<tr><th>Accept-Language</th><td id=\"accept-language\">" +
                        EscapeHtml(acceptLanguage) + "</td></tr>\n</table>\n<script>fetch(\"" +
                        report + "\")</script>\n</main>");
}

}  // namespace portal
