// First loads of the panes, one after another.
#include "browser/load_order.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "toolkit/clock.h"

namespace browser {

namespace {

// A first load not answered by then (a slow server, or the engine dropped it) holds the others
// no longer.
constexpr unsigned kAnswerTimeoutMs = 2000;

struct Queue {
    WebKitWebView* unanswered = nullptr;  // its first load is asked for and not answered yet
    tk::Timer answerTimeout;
    std::deque<std::pair<WebKitWebView*, std::string>> waiting;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool HasLoaded(WebKitWebView* view) {
    return g_object_get_data(G_OBJECT(view), "tandrel-first-load") != nullptr;
}

void StartFirstLoad(WebKitWebView* view, const std::string& url) {
    Queue& queue = TheQueue();
    g_object_set_data(G_OBJECT(view), "tandrel-first-load", GINT_TO_POINTER(1));
    queue.unanswered = view;
    queue.answerTimeout.Start(kAnswerTimeoutMs, [] { LoadOrder::Settled(TheQueue().unanswered); });
    webkit_web_view_load_uri(view, url.c_str());
}

}  // namespace

void LoadOrder::Load(WebKitWebView* view, const std::string& url) {
    Queue& queue = TheQueue();
    auto waiting = std::find_if(queue.waiting.begin(), queue.waiting.end(),
                                [view](const auto& entry) { return entry.first == view; });
    if (waiting != queue.waiting.end())
        waiting->second = url;  // a newer address for a load still waiting
    else if (HasLoaded(view))
        webkit_web_view_load_uri(view, url.c_str());
    else if (!queue.unanswered)
        StartFirstLoad(view, url);
    else
        queue.waiting.emplace_back(view, url);
}

void LoadOrder::Settled(WebKitWebView* view) {
    Queue& queue = TheQueue();
    std::erase_if(queue.waiting, [view](const auto& entry) { return entry.first == view; });
    if (!view || queue.unanswered != view)
        return;
    queue.unanswered = nullptr;
    queue.answerTimeout.Stop();
    if (!queue.waiting.empty()) {
        auto [next, url] = queue.waiting.front();
        queue.waiting.pop_front();
        StartFirstLoad(next, url);
    }
}

}  // namespace browser
