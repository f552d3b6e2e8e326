// The loads of a page's frames that no load of the page covers: a link aimed at a frame, or
// clicked inside one, once the page is in. The engine reports only the page's own loads
// (load-changed); a frame's document is one of the view's resources, which it reports too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

namespace browser {

class FrameLoads {
public:
    // `began` runs when a followed frame's document starts to load, `ended` when it is in, has
    // failed, or went to a download: once for each `began`.
    FrameLoads(std::function<void()> began, std::function<void()> ended);
    ~FrameLoads();
    FrameLoads(const FrameLoads&) = delete;
    FrameLoads& operator=(const FrameLoads&) = delete;

    // A navigation the engine goes on with while the page is not loading: if its document
    // comes as a resource of the view (and not as the page's own load), it is a frame's.
    void Expect(const std::string& url);
    // The navigations expected so far load nothing (they stayed in the document, or the user
    // stayed on the page).
    void ExpectNothing() { expected_.clear(); }
    // The view's resource-load-started.
    void ResourceStarted(WebKitWebView* view, WebKitWebResource* resource,
                         WebKitURIRequest* request);
    // A load of the page began (it covers its frames' loads), the view went, or its process
    // ended: nothing more is followed. True when a frame's document was still loading.
    bool Forget();
    // A frame's document is loading.
    bool Busy() const { return !loading_.empty(); }

private:
    static void ResourceFinished(WebKitWebResource* resource, FrameLoads* self);

    std::function<void()> began_;
    std::function<void()> ended_;
    std::vector<std::string> expected_;         // addresses, without their fragments
    std::vector<WebKitWebResource*> loading_;   // referenced, with our "finished" handler
};

}  // namespace browser
