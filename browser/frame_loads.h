// The loads of a page's frames that no load of the page covers: a link aimed at a frame, or
// clicked inside one, once the page is in. The engine reports only the page's own loads
// (load-changed); a frame's document is one of the view's resources, which it reports too, and
// a navigation that stays in a frame's document adds to the view's history and loads nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

namespace browser {

class FrameLoads {
public:
    // `began` runs when an expected frame's document starts to load, `ended` when it is in, has
    // failed, or went to a download: once for each `began`. `stayed` runs when the history grows
    // while navigations are expected and none of them loads: it stayed in its document.
    FrameLoads(std::function<void()> began, std::function<void()> ended,
               std::function<void()> stayed);
    ~FrameLoads();
    FrameLoads(const FrameLoads&) = delete;
    FrameLoads& operator=(const FrameLoads&) = delete;

    // Follows `view`'s resources and history, and no other view's.
    void Watch(WebKitWebView* view);
    // Follows nothing more, and says nothing more.
    void Unwatch();
    // A navigation the engine goes on with while the page is not loading: if its document
    // comes as a resource of the view (and not as the page's own load), it is a frame's.
    void Expect(const std::string& url);
    // The navigations expected so far load nothing (they stayed in the document, or the user
    // stayed on the page).
    void ExpectNothing() { expected_.clear(); }
    // A load of the page began (it covers its frames' loads), or the view's process ended:
    // nothing expected or loading is followed further. True when a frame's document was loading.
    bool Forget();
    // A frame's document is loading.
    bool Busy() const { return !loading_.empty(); }

private:
    static void ResourceStarted(WebKitWebView* view, WebKitWebResource* resource,
                                WebKitURIRequest* request, FrameLoads* self);
    static void ResourceFinished(WebKitWebResource* resource, FrameLoads* self);
    static void HistoryChanged(WebKitBackForwardList* history, WebKitBackForwardListItem* added,
                               gpointer removed, FrameLoads* self);

    std::function<void()> began_;
    std::function<void()> ended_;
    std::function<void()> stayed_;
    WebKitWebView* view_ = nullptr;              // referenced, as is its history
    WebKitBackForwardList* history_ = nullptr;
    std::vector<std::string> expected_;          // addresses, without their fragments
    std::vector<WebKitWebResource*> loading_;    // referenced, with our "finished" handler
};

}  // namespace browser
