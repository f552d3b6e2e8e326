// A <video> that is itself the full-screen element, painted by the page's own means.
//
// WebKitGTK (2.50) never paints the frames of a video that is the full-screen element: its
// GStreamer player always claims a compositing path (supportsAcceleratedRendering), and the
// video's renderer leaves such a video to its compositing layer (RenderVideo::paintReplaced).
// Without accelerated compositing (compat.h) there is no layer, and the pane stays black under
// the player's controls; a page's element holding the video is painted as usual. So the video
// is made see-through and its backdrop, the one thing behind it, shows a CSS canvas into which
// a script of ours draws the video's frames while it has the full screen. The script runs in a
// world of its own, which the page's scripts cannot see or change, and only once the page has
// gone full screen; the style sheet only matches a full-screen video.
#include "browser/fullscreen_video.h"

namespace browser {

namespace {

constexpr char kWorld[] = "tandrel-fullscreen-video";

// The backdrop fills the viewport, as the full-screen video does; the canvas is the viewport's
// size and holds the picture placed as the video's object-fit says.
constexpr char kStyleSheet[] =
    "video:fullscreen{background:transparent!important}"
    "video:fullscreen::backdrop{background:black -webkit-canvas(tandrel-fullscreen-video)"
    " no-repeat 0 0/100% 100%!important}";

// Once for each document; it handles the full screen it was started for and every later one.
// A frame is drawn when the video's time or the viewport's size has changed since the last; the
// canvas shrinks to a pixel when the video leaves the full screen.
constexpr char kScript[] = R"js((function () {
  if (window.fullscreenVideoPainted) return;
  window.fullscreenVideoPainted = true;
  var name = 'tandrel-fullscreen-video', video = null, drawn = '';
  function draw() {
    if (document.fullscreenElement !== video) {  // left: the canvas's memory goes back
      document.getCSSCanvasContext('2d', name, 1, 1);
      video = null;
      return;
    }
    requestAnimationFrame(draw);
    var ratio = window.devicePixelRatio || 1;
    var width = Math.round(innerWidth * ratio), height = Math.round(innerHeight * ratio);
    var fit = getComputedStyle(video).objectFit;
    var state = [video.currentTime, width, height, fit].join(' ');
    if (!video.videoWidth || !video.videoHeight || state === drawn) return;
    drawn = state;
    var context = document.getCSSCanvasContext('2d', name, width, height);
    var w = width, h = height;
    if (fit !== 'fill') {  // contain, cover; none and scale-down as contain
      var scale = (fit === 'cover' ? Math.max : Math.min)(width / video.videoWidth,
                                                          height / video.videoHeight);
      w = video.videoWidth * scale;
      h = video.videoHeight * scale;
    }
    context.clearRect(0, 0, width, height);
    context.drawImage(video, (width - w) / 2, (height - h) / 2, w, h);
  }
  function changed() {
    var element = document.fullscreenElement;
    if (element instanceof HTMLVideoElement && element !== video) {
      var idle = !video;  // else the drawing goes on, with this video
      video = element;
      drawn = '';
      if (idle) requestAnimationFrame(draw);
    }
  }
  document.addEventListener('fullscreenchange', changed);
  changed();
})();)js";

void AddStyleSheetOnce(WebKitUserContentManager* manager) {
    if (g_object_get_data(G_OBJECT(manager), kWorld))
        return;
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
        kStyleSheet, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
        nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(manager, sheet);
    webkit_user_style_sheet_unref(sheet);
    g_object_set_data(G_OBJECT(manager), kWorld, GINT_TO_POINTER(1));
}

}  // namespace

void PaintFullscreenVideos(WebKitWebView* view) {
    AddStyleSheetOnce(webkit_web_view_get_user_content_manager(view));
    // Sent before the engine completes the full screen, so it runs before the page has it.
    webkit_web_view_evaluate_javascript(view, kScript, -1, kWorld, nullptr, nullptr, nullptr,
                                        nullptr);
}

}  // namespace browser
