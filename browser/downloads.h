// The one place every download a page starts comes to, whichever pane started it.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace browser {

// Takes over the downloads of `context`: each is refused at once, or offered to the user in a
// save dialog and followed in a window of its own. Nothing is written before the user chooses;
// the file arrives under a temporary name beside its place and takes the chosen name only once
// complete, so an existing file is replaced whole or not at all.
void HandleDownloads(WebKitWebContext* context);

}  // namespace browser
