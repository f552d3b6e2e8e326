// The engine's quirks on particular systems, kept in one place so the control reads straight.
#pragma once

#include <string>
#include <vector>

#include <webkit2/webkit2.h>

namespace browser::compat {

// Accelerated compositing nearly doubles each web process's memory (measured with the demo
// portal's start page and side panel: 114 MB against 64 MB per pane) for plain pages that
// gain nothing from it; without it there is no GL to go blank on software-only displays either.
inline constexpr WebKitHardwareAccelerationPolicy kHardwareAcceleration =
    WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;

// WebKit's DMABUF renderer passes the web process's frames to us as GPU buffers. Without
// acceleration the frames are painted by the CPU all the same, and the renderer only adds an EGL
// display and a GL context here before the first page can start (about 100 ms of start-up with
// Mesa's software GL, and some 30 threads); its shared-memory fallback does the same job. Whoever
// turns it on must check it without GDK's GL, which the toolkit turns off (application.cpp).
inline constexpr bool kDmabufRenderer =
    kHardwareAcceleration != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;

// WebKitGTK scales whole pages by the font resolution over 96 itself (2.50: 48 rows of the
// start page's header at 96 dpi, 73 at 144, with devicePixelRatio 1), which is the window's
// unit scale: the view's own zoom stays at 1 on top of it, or pages would be scaled twice.
// Would follow the toolkit's tk::UnitScale() if the engine left the resolution to its users.
inline constexpr double kPageZoomLevel = 1.0;

inline constexpr const char* kBubblewrap = "/usr/bin/bwrap";  // where WebKitGTK looks for it

// NVIDIA's driver under X11 shows blank views with WebKit's DMABUF renderer.
bool NvidiaDriverUnderX11();
// Turns the DMABUF renderer off when `needed`, unless the user has set the variable already.
// Must run before the first web view exists.
void DisableDmabufRendererIfNeeded(bool needed);

// Whether the bubblewrap sandbox can start here (it needs user namespaces): a run of it with
// the namespaces the engine asks for. The run starts with the probe and is waited for by
// Works(), so it can overlap other start-up work.
class SandboxProbe {
public:
    explicit SandboxProbe(const char* bubblewrap);
    ~SandboxProbe();  // waits for the run if Works() never did
    SandboxProbe(const SandboxProbe&) = delete;
    SandboxProbe& operator=(const SandboxProbe&) = delete;

    // On failure `why` says what went wrong.
    bool Works(std::string& why);

private:
    void Finish();

    int pid_ = 0;       // the run, until it has been waited for
    int errors_ = -1;   // the read end of its standard error
    bool works_ = false;
    std::string why_;
};

// The same, run at once.
bool SandboxWorks(const char* bubblewrap, std::string& why);

// WebKitGTK writes a download into the destination's name plus this suffix and renames it to
// the destination when it is complete (2.50). It removes the file on a failure it reports, but
// not always when its network process ends together with the program.
inline constexpr const char* kEnginePartSuffix = ".wkdownload";

// GTK 3's file chooser adds each file chosen in it to the desktop's list of recent files, and
// GTK writes that list (recently-used.xbel) whenever it changes; with recent files turned off
// in the settings it writes it empty, wiping what other programs put there (GTK 3.24). The
// client keeps no recent files: the list's "changed" class handler, which does the writing,
// does nothing in this process. Can go when the chooser no longer writes the list itself.
void KeepRecentFilesUnwritten();

// GTK 3's file chooser keeps its preferences (size, sort order, sidebar) in GSettings and writes
// them each time it closes, which under a desktop session rewrites the user's dconf database. It
// takes them from the GSettings object it finds on the screen's GtkSettings under a private key
// (GTK 3.24, gtkfilechooserutils.c); handing it one in memory keeps them to this run.
void KeepFileChooserSettingsInMemory();

// GTK 3's file chooser makes the folders of its recent-files and bookmarks lists when they are
// missing (~/.local/share, ~/.config/gtk-3.0), even with recent files turned off. While one of
// these lives, such folders that did not exist before are removed again if they are still empty.
class ChooserFolders {
public:
    ChooserFolders();
    ~ChooserFolders();
    ChooserFolders(const ChooserFolders&) = delete;
    ChooserFolders& operator=(const ChooserFolders&) = delete;

private:
    std::vector<std::string> missing_;  // deepest first
};

}  // namespace browser::compat
