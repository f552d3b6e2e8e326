// Test pages whose links load a frame of a page that is already in.
#include "frame_link_pages.h"

#include "html.h"

namespace portal {

namespace {

// Builds the HTML for a chain of clicks inside an iframe: the outer link loads page 1 into the
// frame, page 1 leads to page 2, and page 2 to its own anchor, which changes the address without
// loading a document.
constexpr const char* kFramedColors[] = {"#ffffff", "#00ff00", "#0000ff"};

}  // namespace

std::string FrameLinksPage() {
    return Document("链接到框架 - 测试页",
                    "<a id=\"to-frame\" href=\"framed.html?n=1\" target=\"inner\" style=\""
                    "position:fixed;left:0;top:0;width:50%;height:100%;background:#ffffff\">"
                    "在右边的框架里打开第 1 页</a>\n"
                    "<iframe id=\"inner\" name=\"inner\" src=\"framed.html?n=0\" style=\""
                    "position:fixed;left:50%;top:0;width:50%;height:100%;border:0\"></iframe>\n");
}

std::optional<std::string> FramedPage(std::string_view n) {
    // The size is tested first, so an empty n is never indexed; "3" and "01" are refused too,
    // which keeps the index into kFramedColors within 0 to 2.
    if (n.size() != 1 || n[0] < '0' || n[0] > '2')
        return std::nullopt;
    int page = n[0] - '0';
    // Page 1 gives framed.html?n=2; page 2 gives #end, the one link here that sets off the
    // hashchange script.
    std::string link = page < 2 ? "framed.html?n=" + std::to_string(page + 1) : "#end";
    return Document("框架里的第 " + std::string(n) + " 页",
                    "<a id=\"next\" href=\"" + link +
                        "\" style=\"position:fixed;left:0;top:0;width:100%;height:100%;"
                        "background:" + kFramedColors[page] + "\">第 " + std::string(n) +
                        " 页：打开 " + link + "</a>\n<p id=\"end\">页尾</p>\n"
                        "<script>addEventListener(\"hashchange\",function(){"
                        "document.getElementById(\"next\").style.background=\"#ff0000\";"
                        "fetch(\"echo?via=framed-anchor-done\")})</script>\n");
}

}  // namespace portal
