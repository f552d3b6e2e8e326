// ProcessWatch: the stuck-process and ended-process rules of one pane.
#include "browser/process_watch.h"

#include <utility>

namespace browser {

void ProcessWatch::Command(const std::function<void()>& command) {
    if (!responsive_) {
        // The command goes to the next process; the end's report must not reload the old page.
        endedForCommand_ = true;
        view_.EndProcess();
    }
    command();
    unanswered_ = command;
}

void ProcessWatch::ResponsiveChanged(bool responsive) {
    responsive_ = responsive;
    if (responsive) {
        stuck_.Stop();
    } else if (unanswered_) {
        view_.EndProcess();  // the user is waiting for it
    } else {
        stuck_.Start(kStuckMs, [this] { view_.EndProcess(); });
    }
}

void ProcessWatch::ProcessEnded(const std::string& reason, bool loadToBlame) {
    responsive_ = true;
    stuck_.Stop();
    if (std::exchange(endedForCommand_, false))
        return;  // the command that ended it is carried out next
    if (std::function<void()> command = std::exchange(unanswered_, nullptr)) {
        Command(command);
        return;
    }
    std::string address = view_.ShownAddress();
    if (address.empty())
        return;
    if (loadToBlame || sinceReload_.Pending()) {
        sinceReload_.Stop();
        view_.ShowError(address, reason);
        return;
    }
    sinceReload_.Start(kSecondEndMs, [] {});
    view_.Reload(address);
}

void ProcessWatch::ViewReplaced() {
    responsive_ = true;
    stuck_.Stop();
    unanswered_ = nullptr;
    endedForCommand_ = false;
}

}  // namespace browser
