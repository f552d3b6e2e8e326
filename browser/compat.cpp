// The engine's quirks on particular systems.
#include "browser/compat.h"

#include <gdk/gdkx.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace browser::compat {

// Works around the environment the web engine and GTK's file chooser run in. Some helpers change
// process-wide state, namely an environment variable, a class handler or data on the screen's
// settings, and so must run before the code that reads it. SandboxProbe starts a child in its
// constructor and collects it in Finish, which both Works and the destructor call. ChooserFolders
// notes missing folders when made and removes the empty ones when destroyed.
bool NvidiaDriverUnderX11() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) &&
           g_file_test("/proc/driver/nvidia/version", G_FILE_TEST_EXISTS);
}

void DisableDmabufRendererIfNeeded(bool needed) {
    if (needed)
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);  // FALSE: keep the user's value
}

SandboxProbe::SandboxProbe(const char* bubblewrap) {
    const char* argv[] = {bubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/",
                          "/bin/true", nullptr};
    GError* error = nullptr;
    GPid pid = 0;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself, and the waitpid in
    // Finish could not get its status. Only standard error is piped.
    if (g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                 GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
                                 nullptr, nullptr, &pid, nullptr, nullptr, &errors_, &error)) {
        pid_ = pid;
    } else {
        // pid_ stays 0, so Finish returns at once and Works reports false with this message.
        why_ = error->message;
        g_error_free(error);
    }
}

SandboxProbe::~SandboxProbe() {
    Finish();
}

bool SandboxProbe::Works(std::string& why) {
    Finish();
    why = why_;
    return works_;
}

// Clearing pid_ makes a second call do nothing, so Works can be asked again and the destructor can
// follow it.
void SandboxProbe::Finish() {
    if (!pid_)
        return;
    std::string errors;  // read to the end first: the run ends only once it has written them
    char buffer[512];
    ssize_t n;
    // An interrupted read gives -1 and appends nothing, then the loop tries again; 0 means the
    // write end is closed.
    while ((n = read(errors_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        errors.append(buffer, n > 0 ? n : 0);
    close(errors_);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    g_spawn_close_pid(pid_);
    pid_ = 0;
    GError* error = nullptr;
    works_ = g_spawn_check_wait_status(status, &error);
    if (!works_) {
        gchar* text = g_strdup(errors.c_str());
        // Prefers what the child wrote, without trailing white space. If it wrote nothing, GLib's
        // description of the exit status is used.
        why_ = *g_strchomp(text) ? text : error->message;
        g_free(text);
        g_error_free(error);
    }
}

bool SandboxWorks(const char* bubblewrap, std::string& why) {
    return SandboxProbe(bubblewrap).Works(why);
}

void KeepRecentFilesUnwritten() {
    auto* recent = static_cast<GtkRecentManagerClass*>(g_type_class_ref(GTK_TYPE_RECENT_MANAGER));
    recent->changed = [](GtkRecentManager*) {};  // the class stays referenced: this process's rule
}

constexpr int kFileChooserWidth = 760;
constexpr int kFileChooserHeight = 520;

void KeepFileChooserSettingsInMemory() {
    GtkSettings* screen = gtk_settings_get_default();
    constexpr char kKey[] = "-gtk-file-chooser-settings";
    // The stored object also marks the work as done, so a repeated call keeps the settings already
    // in use.
    if (!screen || g_object_get_data(G_OBJECT(screen), kKey))
        return;
    GSettingsBackend* memory = g_memory_settings_backend_new();
    GSettings* settings = g_settings_new_with_backend("org.gtk.Settings.FileChooser", memory);
    g_object_unref(memory);
    // With no size remembered the chooser fills most of the screen.
    g_settings_set(settings, "window-size", "(ii)", kFileChooserWidth, kFileChooserHeight);
    // Hands our reference to the GtkSettings object, which releases it through g_object_unref.
    g_object_set_data_full(G_OBJECT(screen), kKey, settings, g_object_unref);
}

ChooserFolders::ChooserFolders() {
    std::string config = g_get_user_config_dir();
    for (std::string folder : {std::string(g_get_user_data_dir()), config + "/gtk-3.0"}) {
        std::vector<std::string> chain;  // the missing folder and its missing parents
        // With ~/.local missing, the chain for ~/.local/share is that folder, then ~/.local. The
        // size test ends the climb at the root.
        while (folder.size() > 1 && !g_file_test(folder.c_str(), G_FILE_TEST_EXISTS)) {
            chain.push_back(folder);
            gchar* parent = g_path_get_dirname(folder.c_str());
            folder = parent;
            g_free(parent);
        }
        // Children stay ahead of their parents, since rmdir removes a parent only once it is
        // empty. A parent missing from both chains is listed twice, and its second turn comes
        // after the other chain's folders.
        missing_.insert(missing_.end(), chain.begin(), chain.end());
    }
}

ChooserFolders::~ChooserFolders() {
    for (const std::string& folder : missing_)
        g_rmdir(folder.c_str());  // only an empty folder goes; one the user filled meanwhile stays
}

}  // namespace browser::compat
