// The private folder: the one place the toolkit and the web engine may keep scratch files.
#pragma once

#include <string>

namespace app {

// Makes the private folder (mode 0700, in TMPDIR) and points the environment at it, so that
// what GLib, GTK, GStreamer and WebKit would otherwise leave under HOME, TMPDIR or the runtime
// folder goes there. Runs before any of them starts. False, with the reason, when it cannot.
bool MakePrivateFolder(std::string& why);

// Waits until this process's helper processes have ended, then removes the private folder and
// what the web engine left for this process in the user's own runtime folder. Also runs at
// exit() if the program ends on another path.
void RemovePrivateFolder();

}  // namespace app
