// Test pages around the files of --files: links to them and a media player that reports.
#include "media_pages.h"

#include "html.h"

namespace portal {

namespace {

// Builds pages that link to, frame or play one file under files/, with the name percent-encoded
// for the URL and HTML-escaped wherever it is put into markup as it stands. This helper returns a
// plain URL that its callers escape, while LinkQuery returns text already fit for an attribute.
// The framed page only passes its arguments on, in the query of file_link.html.
std::string FileLinkTarget(std::string_view name, bool attachment) {
    return "files/" + PercentEncode(name) + (attachment ? "?attachment" : "");
}

// The separator is already escaped for the src attribute: "a b.mp4" as an attachment gives
// name=a%20b.mp4&amp;attachment.
std::string LinkQuery(std::string_view name, bool attachment) {
    return "name=" + PercentEncode(name) + (attachment ? "&amp;attachment" : "");
}

// The link, and the frame that holds it, fill the top of the page; below them it is empty.
constexpr std::string_view kLinkStyle =
    "<style>body{margin:0}#file-link,#frame{display:block;width:100%;height:200px;border:0;"
    "background:#eef4fb}</style>\n";

}  // namespace

std::string FileLinkPage(std::string_view name, bool attachment) {
    return Document("文件链接", std::string(kLinkStyle) + "<a id=\"file-link\" href=\"" +
                                     EscapeHtml(FileLinkTarget(name, attachment)) + "\">" +
                                     EscapeHtml(name) + "</a>\n");
}

std::string FileLinkFramePage(std::string_view name, bool attachment) {
    return Document("框架里的文件链接",
                    std::string(kLinkStyle) + "<iframe id=\"frame\" src=\"file_link.html?" +
                        LinkQuery(name, attachment) + "\"></iframe>\n");
}

std::string MediaPage(std::string_view kind, std::string_view name, std::string_view type) {
    // The kind becomes the tag name without escaping, so nothing but these two words may get past
    // here.
    if (kind != "video" && kind != "audio")
        return {};
    // In the script below, the reported flag lets only the first outcome through, as a broken file
    // can both fire error and make play() refuse. The name and type reach it through data
    // attributes, which need HTML escaping only and no quoting for JavaScript.
    std::string element = std::string(kind);
    // Played on the user's click, as a person starts a lesson's video: with sound.
    std::string body =
        "<button id=\"play\" type=\"button\" style=\"display:block;width:100%;height:120px\">"
        "播放</button>\n"
        "<" + element + " id=\"player\" controls preload=\"auto\" src=\"" +
        EscapeHtml(FileLinkTarget(name, false)) + "\" data-name=\"" + EscapeHtml(name) +
        "\" data-type=\"" + EscapeHtml(type) + "\"></" + element + ">\n"
        "<script>\n"
        "var player = document.getElementById('player');\n"
        "var reported = false;\n"
        "function report(via, more) {\n"
        "  if (reported) return;\n"
        "  reported = true;\n"
        "  fetch('echo?via=' + via + '&name=' + encodeURIComponent(player.dataset.name) +\n"
        "        '&can_play=' + encodeURIComponent(player.canPlayType(player.dataset.type)) + more);\n"
        "}\n"
        "document.getElementById('play').addEventListener('click', function () {\n"
        "  player.play().catch(function (e) { report('media-failed', '&code=' + e.name); });\n"
        "});\n"
        "player.addEventListener('timeupdate', function () {\n"
        "  if (player.currentTime > 1)\n"
        "    report('media-played', '&time=' + Math.floor(player.currentTime));\n"
        "});\n"
        "player.addEventListener('error', function () {\n"
        "  report('media-failed', '&code=' + (player.error ? player.error.code : 0));\n"
        "});\n"
        "</script>\n";
    return Document("媒体播放", body);
}

}  // namespace portal
