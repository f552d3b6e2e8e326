// The pages that navigations may leave in place.
#include "staying_pages.h"

#include "html.h"

namespace portal {

namespace {

// Builds two fixed pages, each with one element over the whole viewport, so that a click anywhere
// reaches it. Their scripts report by fetching the echo address, which leaves the page where it
// is. Both append this style to an attribute; it has no final semicolon, so a further declaration
// has to begin with one.
constexpr char kWholePage[] = "position:fixed;left:0;top:0;width:100%;height:100%";

}  // namespace

// The click changes only the fragment, so nothing is loaded again. A second click finds the
// address already at #end, fires no hashchange and sends no second report.
std::string AnchorPage() {
    return Document("页内链接 - 测试页",
                    std::string("<a id=\"whole-page\" href=\"#end\" style=\"") + kWholePage +
                        ";background:#ffffff\">跳到页尾</a>\n<p id=\"end\">页尾</p>\n"
                        "<script>addEventListener(\"hashchange\",function(){"
                        "document.getElementById(\"whole-page\").style.background=\"#00ff00\";"
                        "fetch(\"echo?via=anchor-done\")})</script>\n");
}

// The handler both cancels the event and sets returnValue, since engines have differed in which of
// the two makes them ask.
std::string LeaveQuestionPage() {
    return Document("离开前询问 - 测试页",
                    std::string("<button id=\"whole-page\" type=\"button\" style=\"") +
                        kWholePage +
                        "\" onclick=\"fetch('echo?via=leave-click-'+(++clicks))\">"
                        "离开这个页面前会询问</button>\n"
                        "<script>var clicks=0;addEventListener(\"beforeunload\",function(e){"
                        "e.preventDefault();e.returnValue=\"\"})</script>\n");
}

}  // namespace portal
