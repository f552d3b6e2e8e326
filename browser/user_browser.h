// Pop-ups that no pane takes go to the user's own web browser, never to a window of ours: a
// bare window would have no chrome, no guard and no way back.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace browser {

// A pop-up may go to the user's browser when its address is a web address (http or https) and
// it comes from a press of the user's on the page that no other pop-up has used yet: one page
// for one click, however many windows the page's script asks for.
bool MayOpenInUserBrowser(const std::string& url, bool userGesture, bool unusedPress);

// Hands `url` to the desktop's default handler of its scheme, started on the display of
// `from`. A failure (no browser set up) is written to standard error; the page goes on.
void OpenInUserBrowser(const std::string& url, GtkWidget* from);

}  // namespace browser
