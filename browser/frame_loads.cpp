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

FrameLoads::FrameLoads(std::function<void()> began, std::function<void()> ended,
                       std::function<void()> stayed)
    : began_(std::move(began)), ended_(std::move(ended)), stayed_(std::move(stayed)) {}

FrameLoads::~FrameLoads() {
    Unwatch();
}

// References kept until we disconnect: a view being destroyed may not be finalized under us.
void FrameLoads::Watch(WebKitWebView* view) {
    Unwatch();
    view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
    history_ = WEBKIT_BACK_FORWARD_LIST(g_object_ref(webkit_web_view_get_back_forward_list(view)));
    g_signal_connect(view_, "resource-load-started", G_CALLBACK(tk::Guarded<&ResourceStarted>),
                     this);
    g_signal_connect(history_, "changed", G_CALLBACK(tk::Guarded<&HistoryChanged>), this);
}

void FrameLoads::Unwatch() {
    Forget();
    if (!view_)
        return;
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(history_, this);
    g_object_unref(history_);
    g_object_unref(view_);
    history_ = nullptr;
    view_ = nullptr;
}

void FrameLoads::Expect(const std::string& url) {
    expected_.push_back(WithoutFragment(url));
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

void FrameLoads::ResourceStarted(WebKitWebView* view, WebKitWebResource* resource,
                                 WebKitURIRequest* request, FrameLoads* self) {
    if (self->expected_.empty() || resource == webkit_web_view_get_main_resource(view))
        return;
    const char* uri = webkit_uri_request_get_uri(request);
    auto& expected = self->expected_;
    auto found = std::find(expected.begin(), expected.end(), WithoutFragment(uri ? uri : ""));
    if (found == expected.end())
        return;  // a picture, a script, ... of a page or frame
    expected.erase(found);
    self->loading_.push_back(WEBKIT_WEB_RESOURCE(g_object_ref(resource)));
    // Emitted last whatever the end: in, failed, called off, taken over by a download.
    g_signal_connect(resource, "finished", G_CALLBACK(tk::Guarded<&ResourceFinished>), self);
    self->began_();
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

// A frame's document that loads is in the history once it commits, while it is still loading.
void FrameLoads::HistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem* added,
                                gpointer, FrameLoads* self) {
    if (!added || self->expected_.empty() || self->Busy())
        return;
    self->expected_.clear();
    self->stayed_();
}

}  // namespace browser
