// First loads of the panes, one after another.
#include "browser/load_order.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "toolkit/clock.h"

namespace browser {

namespace {

// A first load not answered by then (a slow server, or the engine dropped it) holds the others
// no longer.
constexpr unsigned kAnswerTimeoutMs = 2000;

// A request kept for later.
using Request = std::unique_ptr<WebKitURIRequest, decltype(&g_object_unref)>;

Request Keep(WebKitURIRequest* request) {
    return Request(WEBKIT_URI_REQUEST(g_object_ref(request)), &g_object_unref);
}

struct Queue {
    WebKitWebView* unanswered = nullptr;  // its first load is asked for and not answered yet
    tk::Timer answerTimeout;
    std::deque<std::pair<WebKitWebView*, Request>> waiting;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool HasLoaded(WebKitWebView* view) {
    return g_object_get_data(G_OBJECT(view), "tandrel-first-load") != nullptr;
}

void StartFirstLoad(WebKitWebView* view, WebKitURIRequest* request) {
    Queue& queue = TheQueue();
    g_object_set_data(G_OBJECT(view), "tandrel-first-load", GINT_TO_POINTER(1));
    queue.unanswered = view;
    queue.answerTimeout.Start(kAnswerTimeoutMs, [] { LoadOrder::Settled(TheQueue().unanswered); });
    webkit_web_view_load_request(view, request);
}

}  // namespace

void LoadOrder::Load(WebKitWebView* view, const std::string& url) {
    WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
    Load(view, request);
    g_object_unref(request);
}

void LoadOrder::Load(WebKitWebView* view, WebKitURIRequest* request) {
    Queue& queue = TheQueue();
    auto waiting = std::find_if(queue.waiting.begin(), queue.waiting.end(),
                                [view](const auto& entry) { return entry.first == view; });
    if (waiting != queue.waiting.end())
        waiting->second = Keep(request);  // a newer load for one still waiting
    else if (HasLoaded(view))
        webkit_web_view_load_request(view, request);
    else if (!queue.unanswered)
        StartFirstLoad(view, request);
    else
        queue.waiting.emplace_back(view, Keep(request));
}

void LoadOrder::Settled(WebKitWebView* view) {
    Queue& queue = TheQueue();
    std::erase_if(queue.waiting, [view](const auto& entry) { return entry.first == view; });
    if (!view || queue.unanswered != view)
        return;
    queue.unanswered = nullptr;
    queue.answerTimeout.Stop();
    if (!queue.waiting.empty()) {
        auto [next, request] = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        StartFirstLoad(next, request.get());
    }
}

}  // namespace browser
