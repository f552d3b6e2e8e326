#include "browser/frame_loads.h"

#include <algorithm>
#include <utility>

#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// A fragment never goes to the server: a resource's request may come without it.
std::string WithoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

// A resource whose "finished" signal is running is let go afterwards.
gboolean Unref(gpointer resource) {
    g_object_unref(resource);
    return G_SOURCE_REMOVE;
}

}  // namespace

FrameLoads::FrameLoads(std::function<void()> began, std::function<void()> ended)
    : began_(std::move(began)), ended_(std::move(ended)) {}

FrameLoads::~FrameLoads() {
    Forget();
}

void FrameLoads::Expect(const std::string& url) {
    expected_.push_back(WithoutFragment(url));
}

void FrameLoads::ResourceStarted(WebKitWebView* view, WebKitWebResource* resource,
                                 WebKitURIRequest* request) {
    if (expected_.empty() || resource == webkit_web_view_get_main_resource(view))
        return;
    const char* uri = webkit_uri_request_get_uri(request);
    auto expected = std::find(expected_.begin(), expected_.end(), WithoutFragment(uri ? uri : ""));
    if (expected == expected_.end())
        return;  // a picture, a script, ... of a page or frame
    expected_.erase(expected);
    loading_.push_back(WEBKIT_WEB_RESOURCE(g_object_ref(resource)));
    // Emitted last whatever the end: in, failed, called off, taken over by a download.
    g_signal_connect(resource, "finished", G_CALLBACK(tk::Guarded<&ResourceFinished>), this);
    began_();
}

bool FrameLoads::Forget() {
    expected_.clear();
    bool busy = Busy();
    for (WebKitWebResource* resource : std::exchange(loading_, {})) {
        g_signal_handlers_disconnect_by_data(resource, this);
        g_object_unref(resource);
    }
    return busy;
}

void FrameLoads::ResourceFinished(WebKitWebResource* resource, FrameLoads* self) {
    auto found = std::find(self->loading_.begin(), self->loading_.end(), resource);
    if (found == self->loading_.end())
        return;
    self->loading_.erase(found);
    g_signal_handlers_disconnect_by_data(resource, self);
    g_idle_add(tk::Guarded<&Unref>, resource);
    self->ended_();
}

}  // namespace browser
