// The page for the browser keys' tests.
#include "key_pages.h"

#include "html.h"

namespace portal {

// Builds one fixed page whose script sends what it notices to /test/echo. Its reports go through a
// single script function, which adds the page's own ?page= value, empty when absent. A selection
// that begins in text is credited to the parent element, and one whose element has no id goes
// unreported. The handler ignores the request, since the script reads the query itself.
std::string KeysPage() {
    // The word has to stay out of the heading and the plain text: one more occurrence would put
    // kKeysPageMatches out of step.
    return Document(
        "查找与缩放",
        "<h1>查找与缩放</h1>\n"
        "<p>The <span id=\"m1\">kiwi</span> is a bird. A <span id=\"m2\">Kiwi</span> cannot "
        "fly; every <span id=\"m3\">KIWI</span> sleeps by day.</p>\n"
        "<p>Fruit: <span id=\"m4\">kiwi</span>, apple, pear, <span id=\"m5\">kiwi</span>.</p>\n"
        "<script>\n"
        "var page = new URLSearchParams(location.search).get('page') || '';\n"
        "function report(fields) {\n"
        "  fields.page = page;\n"
        "  fetch('/test/echo?' + new URLSearchParams(fields));\n"
        "}\n"
        "function size() {\n"
        "  report({via: 'size', width: innerWidth, ratio: devicePixelRatio});\n"
        "}\n"
        "addEventListener('pageshow', function() { report({via: 'shown'}); size(); });\n"
        "addEventListener('resize', size);\n"
        "addEventListener('keydown', function(e) {\n"
        "  report({via: 'keydown', key: e.key, ctrl: e.ctrlKey});\n"
        "});\n"
        "document.addEventListener('selectionchange', function() {\n"
        "  var node = getSelection().anchorNode;\n"
        "  var element = node && (node.nodeType === 1 ? node : node.parentElement);\n"
        "  if (element && element.id)\n"
        "    report({via: 'selection', at: element.id});\n"
        "});\n"
        "</script>\n");
}

void KeysPageHandler(Context&, const httplib::Request&, httplib::Response& response) {
    response.set_content(KeysPage(), std::string(kHtml));
}

}  // namespace portal
