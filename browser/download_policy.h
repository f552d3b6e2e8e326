// Which downloads a page may offer the user: the rules, apart from the engine and the dialogs.
#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace browser {

// A download counts as the user's only this long after they pressed a button or key in the
// pane that started it; a page cannot start one on its own.
inline constexpr double kGestureSeconds = 5.0;

struct DownloadRequest {
    std::string url;              // what is to be downloaded
    std::string pageUrl;          // the page showing in the pane that started it, if any
    bool fromPane = false;        // started by one of the panes (not by a window of the engine's)
    bool paneShown = false;       // that pane is on the screen
    // Since the user's last press in that pane; infinite for never.
    double secondsSinceGesture = std::numeric_limits<double>::infinity();
    bool dialogOpen = false;      // a file dialog of ours is already up
};

enum class DownloadVerdict {
    kAsk,            // show the save dialog
    kNotFromPane,
    kHiddenPane,
    kNoGesture,
    kDialogOpen,
    kScheme,         // neither a web address nor page data
    kForeignData,    // data: or blob: from a page that is not the own site's
};

// `ownOrigin` is the site whose pages may also save data they made themselves (data: and
// blob: addresses), as "scheme://host[:port]".
DownloadVerdict DecideDownload(const DownloadRequest& request, std::string_view ownOrigin);

// The program's own site, which DecideDownload is asked with: "scheme://host[:port]". None
// until set.
void SetOwnSite(std::string origin);
const std::string& OwnSite();

}  // namespace browser
