// The pages for tests and benchmarks under /test/; relative links, so they work on both hosts.
#include "test_pages.h"

#include <glib.h>

#include "html.h"

namespace portal {

namespace {

// Builds the test pages as text from the values its callers pass in, and keeps no state between
// calls. Apart from the endless page and the pixel image, every page passes through this function,
// which adds the heading and hands the rest to the shared document frame. Title and content are
// inserted as markup, so text from a request has to be escaped before it gets here. Pages that try
// something with windows also fetch the echo address, so the request log shows that the script
// ran.
std::string TestPage(std::string_view title, std::string_view content) {
    std::string body = "<main>\n<h2>";
    body += title;
    body += "</h2>\n";
    body += content;
    body += "</main>";
    return Document(std::string(title) + " - 测试页", body);
}

}  // namespace

// The waiting time stands twice in the slow page's entry, as ms=2000 in the link and as 2 seconds
// in its label; change them together.
std::string TestIndexPage() {
    return TestPage("测试页面",
                    "<ul>\n"
                    "<li><a href=\"popup_frames.html\">弹出带框架的窗口</a></li>\n"
                    "<li><a href=\"popup_chain.html\">连续弹出窗口</a></li>\n"
                    "<li><a href=\"downloads.html\">多个下载</a></li>\n"
                    "<li><a href=\"slow?ms=2000\">慢速页面（2 秒）</a></li>\n"
                    "<li><a href=\"never\">永不完成的页面</a></li>\n"
                    "<li><a href=\"busy.html\">永远忙碌的页面</a></li>\n"
                    "<li><a href=\"auto_download.html?f=small\">自动开始的下载</a></li>\n"
                    "<li><a href=\"gesture_download.html?f=large\">点击按钮开始的下载</a></li>\n"
                    "<li><a href=\"data_download.html\">data: 与 Blob 下载</a></li>\n"
                    "<li><a href=\"new_window.html\">新窗口：链接、window.open、表单</a></li>\n"
                    "<li><a href=\"set_cookie?value=1\">设置 Cookie</a></li>\n"
                    "<li><a href=\"echo_cookies\">回显 Cookie</a></li>\n"
                    "<li><a href=\"echo\">回显请求</a></li>\n"
                    "</ul>\n");
}

// Offers the same frame page by script and by link, as engines handle the two through different
// paths.
std::string PopupFramesPage() {
    return TestPage("弹出带框架的窗口",
                    "<p><button id=\"open-popup\" type=\"button\" "
                    "onclick=\"window.open('frames.html')\">用 window.open 打开</button></p>\n"
                    "<p><a id=\"open-popup-link\" href=\"frames.html\" target=\"_blank\">"
                    "在新窗口打开</a></p>\n");
}

// One opening of this page causes three document loads: the page itself, frame_a.html and
// frame_b.html.
std::string FramesPage() {
    return TestPage("带框架的页面",
                    "<iframe id=\"frame-a\" name=\"frame-a\" src=\"frame_a.html\" "
                    "width=\"300\" height=\"120\"></iframe>\n"
                    "<iframe id=\"frame-b\" name=\"frame-b\" src=\"frame_b.html\" "
                    "width=\"300\" height=\"120\"></iframe>\n");
}

// The name is inserted as it stands, so it must hold no markup characters.
std::string FramePage(std::string_view name) {
    return TestPage("框架 " + std::string(name),
                    "<p id=\"frame\">这是框架 " + std::string(name) + " 的内容。</p>\n");
}

std::string PopupChainPage(int step) {
    switch (step) {
    case 0:
        return TestPage("连续弹出：起点",
                        "<p><button id=\"open-chain\" type=\"button\" "
                        "onclick=\"window.open('popup_chain_1.html')\">打开第一个弹出窗口</button></p>\n");
    // If the load script's window is allowed and the button is pressed too, the last page opens
    // twice, because window.open without a name makes a new window each time.
    case 1:
        // Opens the next one by itself; the button is there for engines that block that.
        return TestPage("连续弹出：第一个",
                        "<p id=\"step\">第一个弹出窗口，它会再打开第二个。</p>\n"
                        "<p><button id=\"open-next\" type=\"button\" "
                        "onclick=\"window.open('popup_chain_2.html')\">打开第二个弹出窗口</button></p>\n"
                        "<script>addEventListener(\"load\",function(){"
                        "window.open(\"popup_chain_2.html\");});</script>\n");
    // Any step but 0 and 1, a negative one too, ends the chain: this page opens nothing more.
    default:
        return TestPage("连续弹出：终点", "<p id=\"step\">第二个弹出窗口，连续弹出到此结束。</p>\n");
    }
}

// Causes six further requests from one page: three frames and three images.
std::string DownloadsPage() {
    std::string content;
    for (std::string_view frame : {"a", "b", "c"}) {
        content += "<iframe id=\"frame-" + std::string(frame) + "\" src=\"frame_" +
                   std::string(frame) + ".html\" width=\"200\" height=\"80\"></iframe>\n";
    }
    // The number in the query makes three different addresses, pixel.gif?n=1 to n=3, so one cached
    // image can't stand in for the others.
    for (int n = 1; n <= 3; ++n) {
        std::string number = std::to_string(n);
        content += "<img id=\"pixel-" + number + "\" src=\"pixel.gif?n=" + number +
                   "\" width=\"16\" height=\"16\" alt=\"图片" + number + "\">\n";
    }
    return TestPage("多个下载", content);
}

// Only states the delay. The waiting has to be done by the caller before it sends the page.
std::string SlowPage(int delayMs) {
    return TestPage("慢速页面", "<p>服务器等待了 <span id=\"delay\">" + std::to_string(delayMs) +
                                    "</span> 毫秒才回答。</p>\n");
}

// The portal's own download address, absolute so that it leads there from either host. It
// holds only unreserved characters, '%' and URL punctuation: safe in a script's string;
// escaped where it stands in an attribute.
std::string AutoDownloadPage(std::string_view address) {
    // The address stands in two places with different rules. As page text it is escaped; inside
    // the script it is not, because browsers don't decode entities there and an &amp; would become
    // part of the address.
    return TestPage("自动开始的下载",
                    "<p>页面加载完成后将自动开始下载：<span id=\"address\">" +
                        EscapeHtml(address) + "</span></p>\n"
                        "<script>addEventListener(\"load\",function(){location.href=\"" +
                        std::string(address) + "\";});</script>\n");
}

// Here the script sits in an attribute, whose entities the browser decodes before running it, so
// an escaped & reaches the script as a plain &. The escaping protects the attribute and not the
// script's string: the address must hold no apostrophe.
std::string GestureDownloadPage(std::string_view address) {
    return TestPage("点击按钮开始的下载",
                    "<p><button id=\"download-button\" type=\"button\" "
                    "onclick=\"location.href='" + EscapeHtml(address) + "'\">开始下载</button></p>\n");
}

std::string DataDownloadPage() {
    // Base64 uses no quotes or angle brackets, so the result can stand in the href without
    // escaping.
    gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(kDataNoteText.data()),
                                    kDataNoteText.size());
    std::string content = "<p><a id=\"data-download\" download=\"note.txt\" "
                          "href=\"data:text/plain;base64," + std::string(base64) +
                          "\">下载文本（data: 地址，note.txt）</a></p>\n";
    // The content holds its own copy by now, so GLib's buffer can go.
    g_free(base64);
    // The object URL stays for the page's life: the download may read it after the click.
    content += "<p><a id=\"blob-download\" href=\"#\" onclick=\"blobDownload();return false;\">"
               "下载脚本生成的文件（Blob，blob.txt）</a></p>\n"
               "<script>function blobDownload(){"
               "var blob=new Blob([\"tandrel-demo-portal: blob.txt made by a script\\n\"],"
               "{type:\"text/plain\"});"
               "var a=document.createElement(\"a\");a.href=URL.createObjectURL(blob);"
               "a.download=\"blob.txt\";document.body.appendChild(a);a.click();a.remove();}"
               "</script>\n";
    return TestPage("data: 与 Blob 下载", content);
}

// Three ways to a new window, told apart by via: link, open and form. The form posts to echo
// instead of target.html, so the answer also shows the method and the size and type of the body.
std::string NewWindowPage() {
    return TestPage("新窗口",
                    "<p><a id=\"link-blank\" href=\"target.html?via=link\" target=\"_blank\">"
                    "在新窗口打开链接</a></p>\n"
                    "<p><button id=\"button-open\" type=\"button\" "
                    "onclick=\"window.open('target.html?via=open')\">用 window.open 打开"
                    "</button></p>\n"
                    "<form id=\"form-blank\" method=\"post\" action=\"echo\" target=\"_blank\">\n"
                    "<input type=\"hidden\" name=\"via\" value=\"form\">\n"
                    "<p><textarea id=\"form-payload\" name=\"payload\">表单内容</textarea></p>\n"
                    "<p><button id=\"form-submit\" type=\"submit\">提交到新窗口</button></p>\n"
                    "</form>\n");
}

std::string TargetPage(std::string_view via) {
    return TestPage("新窗口的目标页",
                    "<p>打开方式：<span id=\"via\">" + EscapeHtml(via) + "</span></p>\n");
}

// Only shows the value; the caller has to add the Set-Cookie header to the response itself.
std::string CookieSetPage(std::string_view value) {
    return TestPage("设置 Cookie", "<p>已设置 tandrel_test=<span id=\"cookie-set\">" +
                                      EscapeHtml(value) + "</span></p>\n");
}

// The pre element keeps the header's spacing. With no cookies it is empty but still there, so a
// test can look it up by id.
std::string CookieEchoPage(std::string_view cookieHeader) {
    return TestPage("回显 Cookie", "<p>收到的 Cookie：</p>\n<pre id=\"cookies\">" +
                                      EscapeHtml(cookieHeader) + "</pre>\n");
}

// Reports the body by its size, never its text. An empty type or via leaves an empty cell under
// the same id.
std::string EchoPage(std::string_view method, std::size_t bodySize, std::string_view contentType,
                     std::string_view via) {
    return TestPage("回显请求",
                    "<table>\n<tr><th>方法</th><td id=\"method\">" + EscapeHtml(method) +
                        "</td></tr>\n<tr><th>正文大小</th><td id=\"body-size\">" +
                        std::to_string(bodySize) +
                        "</td></tr>\n<tr><th>正文类型</th><td id=\"content-type\">" +
                        EscapeHtml(contentType) + "</td></tr>\n<tr><th>via</th><td id=\"via\">" +
                        EscapeHtml(via) + "</td></tr>\n</table>\n");
}

// The load completes and the page is painted first; then the page's one thread never comes back,
// so its web process answers nothing more.
std::string BusyPage() {
    // The loop can't run in the load handler itself, which would then never return. The timer lets
    // the handler finish and leaves 200 ms for painting.
    return TestPage("忙碌的页面",
                    "<p id=\"busy\">页面加载完成后，它的脚本将永远运行下去。</p>\n"
                    "<script>addEventListener(\"load\",function(){"
                    "setTimeout(function(){while(true){}},200)})</script>\n");
}

// Leaves main, body and html open, so that the blocks sent after it are parsed into the same
// element. The shared frame isn't used because it takes the content whole.
std::string EndlessPageStart() {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>没有尽头的页面 - 测试页</title>\n</head>\n<body>\n<main>\n"
           "<h2>没有尽头的页面</h2>\n<p id=\"endless\">这个页面一直在加载，永远不会结束。</p>\n";
}

std::string EndlessPageBlock(std::size_t number) {
    std::string block = "<div class=\"block\" id=\"block-" + std::to_string(number) + "\">\n";
    for (int line = 1; line <= 16; ++line) {
        block += "<p>第 " + std::to_string(number) + " 块第 " + std::to_string(line) +
                 " 行：页面的内容源源不断地送来，浏览器把每一段都放进文档里。</p>\n";
    }
    return block + "</div>\n";
}

// Returns the whole page at once, with the mark at the place where sending is to pause. The
// seconds are only shown in the text; nothing waits here.
std::string NeverPage(int stallSeconds) {
    std::string content = "<div id=\"first-part\">\n<p>页面的前一部分已经送达，其余部分要等 " +
                          std::to_string(stallSeconds) + " 秒。</p>\n";
    // Engines paint a page still loading only once it has some text, so there is enough.
    for (int line = 1; line <= 8; ++line) {
        content += "<p>第 " + std::to_string(line) +
                   " 段：这一段文字已经送达，浏览器可以先把它显示出来，页面的其余部分还在路上。"
                   "状态栏应当一直显示正在加载。</p>\n";
    }
    content += "</div>\n";
    // The first part's div is closed before the mark, so what is sent up to here holds a complete
    // element. The last paragraph and the closing tags come after it.
    content += kStallMark;
    content += "\n<p id=\"last-part\">页面终于加载完成。</p>\n";
    return TestPage("永不完成的页面", content);
}

std::string_view PixelGif() {
    // Static, so the returned view stays valid after the call. The bytes are unsigned because
    // values such as 0xff would not fit a signed char in this initialiser.
    static constexpr unsigned char kGif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b,
    };
    // The length comes from the array, as the data holds zero bytes that would end a C string
    // early.
    return {reinterpret_cast<const char*>(kGif), sizeof kGif};
}

namespace {

// A button over the whole page, so a click anywhere in the pane presses it; it runs `script`
// and says so to the portal (GET echo?via=`name`-done), which a test can wait for: after it,
// or, `reportFirst`, before it, once the portal has answered (a page that asked to close may
// have its requests still under way cancelled).
std::string WholePageButton(std::string_view title, std::string_view name,
                            std::string_view script, bool reportFirst = false) {
    // Single quotes, because this ends up inside a double-quoted attribute. The scripts passed in
    // must keep to them as well.
    std::string done = "fetch('echo?via=" + std::string(name) + "-done')";
    // With reportFirst the script runs in finally, so it runs even if the fetch fails. Otherwise
    // the semicolon ends the script's last statement: in the storm it closes the loop's body, so
    // one report follows the hundred calls. A script that throws sends no report.
    std::string onclick = reportFirst ? done + ".finally(function(){" + std::string(script) + "})"
                                      : std::string(script) + ";" + done;
    return TestPage(title,
                    "<button id=\"whole-page\" type=\"button\" style=\"position:fixed;left:0;"
                    "top:0;width:100%;height:100%\" onclick=\"" +
                        onclick + "\">" + EscapeHtml(title) + "</button>\n");
}

// A target=_blank link over the whole page to `href`, which says so to the portal as above.
std::string WholePageLink(std::string_view title, std::string_view name, std::string_view href) {
    // The click handler runs before the link is followed and doesn't cancel it. The report
    // therefore says that the click arrived, not that a window opened.
    return TestPage(title, "<a id=\"whole-page\" href=\"" + EscapeHtml(href) +
                               "\" target=\"_blank\" "
                               "style=\"position:fixed;left:0;top:0;width:100%;height:100%\" "
                               "onclick=\"fetch('echo?via=" +
                               std::string(name) + "-done')\">" + EscapeHtml(title) + "</a>\n");
}

}  // namespace

// The kind is compared with fixed words before it goes into a page, so the report's name needs no
// escaping. A new kind needs a branch of its own here.
std::string PopupsPage(std::string_view kind) {
    // The windows are numbered from storm0 to storm99, so the log can show which of them loaded.
    if (kind == "storm")
        return WholePageButton("一次点击打开一百个窗口", kind,
                               "for(var i=0;i<100;i++)window.open('target.html?via=storm'+i)");
    // Tries once at load and then about ten times a second, but reports only once, after the first
    // try. The underscore matters: a global function named open would replace window.open and call
    // itself.
    if (kind == "unasked")  // no click: on load, and again and again after it
        return TestPage("不经点击打开窗口",
                        "<script>function open_(){window.open('target.html?via=unasked')}"
                        "addEventListener('load',function(){open_();"
                        "setInterval(open_,100);fetch('echo?via=unasked-done')})</script>\n");
    if (kind == "link")
        return WholePageLink("在新窗口打开的链接", kind, "target.html?via=link");
    if (kind == "data-link")
        return WholePageLink("在新窗口打开的 data: 链接", kind, "data:text/html,<p>data</p>");
    if (kind == "javascript-link")
        return WholePageLink("在新窗口打开的 javascript: 链接", kind, "javascript:void(0)");
    if (kind == "data")
        return WholePageButton("打开 data: 地址", kind,
                               "window.open('data:text/html,<p>data</p>')");
    if (kind == "javascript")
        return WholePageButton("打开 javascript: 地址", kind,
                               "window.open('javascript:void(0)')");
    if (kind == "file")
        return WholePageButton("打开 file: 地址", kind, "window.open('file:///etc/hostname')");
    // Without an address the new window stays at about:blank and requests nothing, so the report
    // is the only trace at the portal.
    if (kind == "blank")
        return WholePageButton("打开空白窗口", kind, "window.open()");
    // This kind and the next three ask for headers.html by script, by link, by way of the moved
    // address and by a posted form, each with its own kind as via.
    if (kind == "headers-open")
        return WholePageButton("打开报告请求头的窗口", kind,
                               "window.open('headers.html?via=headers-open')");
    if (kind == "headers-link")
        return WholePageLink("在新窗口打开报告请求头的页面", kind, "headers.html?via=headers-link");
    if (kind == "headers-redirect")
        return WholePageButton("打开转向报告请求头页面的窗口", kind,
                               "window.open('moved?via=headers-redirect')");
    // The via can stay in the action's query because the form posts; a GET form would replace that
    // query with its fields. The form has to be in the document before submit, or nothing is sent.
    if (kind == "headers-form")
        return WholePageButton("把表单提交到新窗口", kind,
                               "var f=document.createElement('form');f.method='post';"
                               "f.action='headers.html?via=headers-form';f.target='_blank';"
                               "document.body.appendChild(f);f.submit()");
    // An empty text stands for an unknown kind, so the caller can tell it from a page.
    return {};
}

// Finds which of the named faces a font family resolves to, by measuring the query's text in each
// at 40px. A face counts when all five measures equal the family's: with family=serif, face=A and
// face=B, and only B equal, the report is serif=B; with no match the value is empty. Families go
// in unquoted so that generic names such as serif work, faces quoted so that they are taken as
// literal names. The text must be one that the faces draw at different sizes, or several will
// match.
std::string FacesPage() {
    // The canvas is in the page, so its text takes the page's language, as the page's own does.
    return TestPage(
        "字体",
        "<canvas id=\"faces\"></canvas>\n<script>\n"
        "addEventListener('load', function() {\n"
        "  var query = new URLSearchParams(location.search);\n"
        "  var context = document.getElementById('faces').getContext('2d');\n"
        "  function shape(font) {\n"
        "    context.font = '40px ' + font;\n"
        "    var m = context.measureText(query.get('text'));\n"
        "    return [m.width, m.actualBoundingBoxLeft, m.actualBoundingBoxRight,\n"
        "            m.actualBoundingBoxAscent, m.actualBoundingBoxDescent].join(' ');\n"
        "  }\n"
        "  var report = new URLSearchParams({via: query.get('via')});\n"
        "  query.getAll('family').forEach(function(family) {\n"
        "    var own = shape(family);\n"
        "    report.append(family, query.getAll('face').filter(function(face) {\n"
        "      return shape('\"' + face + '\"') === own;\n"
        "    }).join(','));\n"
        "  });\n"
        "  fetch('echo?' + report);\n"
        "});\n"
        "</script>\n");
}

// Each trick runs inside a click, since engines allow fullscreen only on a user's action. The
// report doesn't wait for the outcome, so it shows that the call was made and not that the window
// changed.
std::string WindowTricksPage(std::string_view trick) {
    if (trick == "fullscreen")
        return WholePageButton("全屏", trick, "document.documentElement.requestFullscreen()");
    // The two calls together aim at position 40,40.
    if (trick == "move")
        return WholePageButton("移动窗口", trick, "window.moveTo(0,0);window.moveBy(40,40)");
    // First 300 by 200, then 200 more each way, so a window that obeys ends at 500 by 400.
    if (trick == "resize")
        return WholePageButton("改变窗口大小", trick,
                               "window.resizeTo(300,200);window.resizeBy(200,200)");
    // The one trick that reports first, as its script may end the page that has to send the
    // report.
    if (trick == "close")
        return WholePageButton("关闭窗口", trick, "window.close()", true);
    // As with the popups, an unknown trick gives an empty text instead of a page.
    return {};
}

}  // namespace portal
