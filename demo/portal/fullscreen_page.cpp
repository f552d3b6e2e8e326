// The full-screen test page. A click anywhere asks for the full screen for #target, or leaves
// it when the page has it; each outcome is reported to the portal as a request for
// echo?via=fullscreen-WHAT, which the tests wait for:
//   resolved, rejected-NAME         requestFullscreen()'s promise
//   exited, exit-rejected-NAME      document.exitFullscreen()'s promise
//   changeN-ID                      the Nth fullscreenchange, ID the full-screen element or none
//   error                           fullscreenerror
//   playing                         the playing video has played past a second
#include "fullscreen_page.h"

#include "html.h"

namespace portal {

namespace {

// What each element is, and how it gets its colour. The colours are the skin's nowhere.
struct Element {
    std::string_view name;
    std::string_view markup;
    std::string_view script;  // run at once, before any click
    // A video, the element or the first child of it, that reports playing; one that plays on the
    // page's click or by itself.
    enum class Video { kNone, kPlaysOnClick, kPlaysItself } video = Video::kNone;
};

using enum Element::Video;

constexpr std::string_view kVideoScript =
    "var video=target.tagName==='VIDEO'?target:target.firstElementChild,played=false;"
    "video.addEventListener('timeupdate',function(){"
    "if(!played&&video.currentTime>1){played=true;report('playing')}});";
constexpr std::string_view kPlayOnClick =
    "document.addEventListener('click',function(){video.play()});";

constexpr Element kElements[] = {
    {"div", "<div id=\"target\" style=\"background:#00a050\"></div>", ""},
    {"canvas", "<canvas id=\"target\" width=\"160\" height=\"120\"></canvas>",
     "var c=target.getContext('2d');c.fillStyle='#3050d0';c.fillRect(0,0,160,120);"},
    // A video's picture before it plays is its poster: one of the page's own making.
    {"video", "<video id=\"target\" width=\"160\" height=\"120\"></video>",
     "var p=document.createElement('canvas');p.width=160;p.height=120;"
     "var c=p.getContext('2d');c.fillStyle='#d06020';c.fillRect(0,0,160,120);"
     "target.poster=p.toDataURL();"},
    // A video that plays, the test's own file, served with --files, itself the element; and an
    // element holding one, as most pages' players are built. The click that asks for the full
    // screen starts the video too.
    {"playing-video",
     "<video id=\"target\" src=\"files/clip.webm\" loop muted preload=\"auto\"></video>",
     "", kPlaysOnClick},
    // The same with the engine's player, which plays it at once: its own full-screen button asks
    // for the full screen, and a click on the player is the player's alone.
    {"player",
     "<video id=\"target\" src=\"files/clip.webm\" loop muted autoplay controls"
     " style=\"width:640px;height:360px\"></video>",
     "target.addEventListener('click',function(e){e.stopPropagation()});", kPlaysItself},
    // The same from another origin (the other name of the loopback host), sent with no leave to
    // read its pixels.
    {"foreign-video", "<video id=\"target\" loop muted preload=\"auto\"></video>",
     "target.src='http://'+(location.hostname==='localhost'?'127.0.0.1':'localhost')+':'+"
     "location.port+'/test/files/clip.webm';", kPlaysOnClick},
    // The same placed as the engine places a full-screen element's picture, whole and centred.
    {"playing-video-contained",
     "<video id=\"target\" src=\"files/clip.webm\" loop muted preload=\"auto\""
     " style=\"object-fit:contain\"></video>",
     "", kPlaysOnClick},
    {"video-holder",
     "<div id=\"target\"><video src=\"files/clip.webm\" loop muted preload=\"auto\""
     " style=\"display:block;width:100%;height:100%;object-fit:fill\"></video></div>",
     "", kPlaysOnClick},
};

constexpr std::string_view kStyle =
    "<style>html,body{margin:0;padding:0;height:100%;background:#f4f4f4}"
    "main{margin:0;padding:0}"
    "#target{display:block;width:160px;height:120px}"
    "#target:fullscreen{width:100%;height:100%;object-fit:fill}</style>\n";

constexpr std::string_view kScript =
    "var changes=0;"
    "function report(what){fetch('echo?via=fullscreen-'+what)}"
    "document.addEventListener('fullscreenchange',function(){changes++;"
    "var e=document.fullscreenElement;report('change'+changes+'-'+(e?e.id:'none'))});"
    "document.addEventListener('fullscreenerror',function(){report('error')});"
    "document.addEventListener('click',function(){"
    "if(document.fullscreenElement){document.exitFullscreen().then("
    "function(){report('exited')},function(e){report('exit-rejected-'+e.name)});return}"
    "target.requestFullscreen().then("
    "function(){report('resolved')},function(e){report('rejected-'+e.name)})});";

}  // namespace

std::string FullscreenPage(std::string_view element) {
    for (const Element& e : kElements) {
        if (e.name != element)
            continue;
        std::string body = std::string(kStyle) + "<main>" + std::string(e.markup) + "</main>\n";
        std::string script = std::string(e.script);
        if (e.video != kNone)
            script += std::string(kVideoScript) +
                      std::string(e.video == kPlaysOnClick ? kPlayOnClick : "");
        body += "<script>" + script + std::string(kScript) + "</script>";
        return Document("全屏 - 测试页", body);
    }
    return {};
}

void FullscreenHandler(Context&, const httplib::Request& request, httplib::Response& response) {
    std::string page = FullscreenPage(request.get_param_value("element"));
    if (page.empty()) {
        response.status = 404;
        return;
    }
    response.set_content(page, std::string(kHtml));
}

}  // namespace portal
