// ProcessWatch: what a pane does when its web process stops answering or ends.
#pragma once

#include <functional>
#include <string>

#include "toolkit/clock.h"

namespace browser {

// What the watch needs of its pane's view.
class WatchedView {
public:
    virtual ~WatchedView() = default;
    // Has the engine end the view's web process; the end is reported as any other.
    virtual void EndProcess() = 0;
    // The address of the page the pane shows, or "" (no page, a blank one, a hidden pane).
    virtual std::string ShownAddress() const = 0;
    virtual void Reload(const std::string& address) = 0;
    virtual void ShowError(const std::string& address, const std::string& reason) = 0;
};

// All panes share one web process, so one stuck page holds every pane. The engine reports a
// process that does not answer; the watch ends it after kStuckMs, or at once when the user
// asks the pane for something meanwhile, and the user's command is carried out all the same.
// When the process ends, for whatever reason, the pane loads the page it showed again; when
// it ends again within kSecondEndMs of that, the pane shows the error page instead, so a page
// that brings its process down each time is not loaded for ever. A load under way when the
// process went over its memory limit is the likely cause (an endless or a huge page): the pane
// shows the error page at once, as loading it again would only end the process again.
class ProcessWatch {
public:
    static constexpr unsigned kStuckMs = 5000;
    static constexpr unsigned kSecondEndMs = 30000;

    explicit ProcessWatch(WatchedView& view) : view_(view) {}

    // Carries out one of the user's commands to the pane (Navigate, GoBack, GoForward,
    // Refresh). A process known to be stuck is ended first; one found stuck before it answered
    // the command is ended then, and the command carried out again. Refusals pass through.
    void Command(const std::function<void()>& command);
    // The view's process answered: a load event came from it, or a decision other than to let
    // a navigation go on (that one is answered when its load begins).
    void Answered() { unanswered_ = nullptr; }
    // The engine's view of the process changed.
    void ResponsiveChanged(bool responsive);
    // The view's web process ended; `reason` says why in the user's words. `loadToBlame`: it
    // went over its memory limit while this view was loading.
    void ProcessEnded(const std::string& reason, bool loadToBlame = false);
    // The pane hosts another view: nothing of the old one's process holds.
    void ViewReplaced();

private:
    WatchedView& view_;
    bool responsive_ = true;
    tk::Timer stuck_;               // from the engine's report until we end the process
    tk::Timer sinceReload_;         // pending while a reload after an end is recent
    std::function<void()> unanswered_;  // the user's last command, until the process answers
    bool endedForCommand_ = false;  // the end about to be reported is ours, for a command
};

}  // namespace browser
