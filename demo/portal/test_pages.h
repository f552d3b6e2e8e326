// The pages for tests and benchmarks under /test/: pop-ups, frames, slow and stalled loads,
// downloads, cookies and echoes. Elements that tests click by script carry ids.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace portal {

std::string TestIndexPage();
std::string PopupFramesPage();                  // opens FramesPage in a new window
std::string FramesPage();                       // two iframes
std::string FramePage(std::string_view name);   // the content of one frame
std::string PopupChainPage(int step);           // step 0 opens 1, step 1 opens 2, 2 ends
std::string DownloadsPage();                    // three iframes and three pictures
std::string SlowPage(int delayMs);
std::string AutoDownloadPage(std::string_view address);     // goes there on load, no gesture
std::string GestureDownloadPage(std::string_view address);  // a button that goes there
std::string DataDownloadPage();                             // a data: link and a blob: download
std::string BusyPage();                         // loads, then its script never returns
std::string NewWindowPage();                    // link, window.open and form, all to new windows
std::string TargetPage(std::string_view via);   // where NewWindowPage's link and button lead
std::string CookieSetPage(std::string_view value);
std::string CookieEchoPage(std::string_view cookieHeader);
std::string EchoPage(std::string_view method, std::size_t bodySize, std::string_view contentType,
                     std::string_view via);

// A page whose script opens new windows: `kind` storm (100 window.open on a click), unasked
// (window.open with no click, on load and every 100 ms after), link (a target=_blank link),
// data, javascript, file, blank (a click opens such an address, or none); empty when unknown.
std::string PopupsPage(std::string_view kind);
// A page that finds which faces its text gets: for each `family` of its query, the `face`s of its
// query that shape the query's `text` exactly as that family does (canvas measureText), reported
// once it has loaded as echo?via=VIA&FAMILY=FACE,FACE... (form-encoded), VIA the query's `via`.
std::string FacesPage();
// A page that, on a click, asks its window for `trick`: fullscreen, move, resize or close.
std::string WindowTricksPage(std::string_view trick);

// The endless page: its start, then the same block of text again and again, numbered.
std::string EndlessPageStart();
std::string EndlessPageBlock(std::size_t number);

// The never-finishing page: the whole document, with kStallMark where sending stops.
std::string NeverPage(int stallSeconds);
constexpr std::string_view kStallMark = "<!--stall-->";

// What DataDownloadPage's data: link saves as note.txt.
constexpr std::string_view kDataNoteText = "tandrel-demo-portal: note.txt from a data: address\n";

// A transparent GIF of one pixel.
std::string_view PixelGif();

}  // namespace portal
