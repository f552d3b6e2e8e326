// The one place every download a page starts comes to, whichever pane started it.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace browser {

// The site whose pages may also save data they made themselves (data: and blob: addresses),
// as "scheme://host[:port]". None until set.
void SetOwnSite(std::string origin);

// Takes over the downloads of `context`: each is refused at once, or offered to the user in a
// save dialog and followed in a window of its own. Nothing is written before the user chooses;
// the file arrives under a temporary name beside its place and takes the chosen name only once
// complete, so an existing file is replaced whole or not at all.
void HandleDownloads(WebKitWebContext* context);

}  // namespace browser
