// The engine's quirks on particular systems.
#include "browser/compat.h"

#include <gdk/gdkx.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

namespace browser::compat {

bool NvidiaDriverUnderX11() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) &&
           g_file_test("/proc/driver/nvidia/version", G_FILE_TEST_EXISTS);
}

void DisableDmabufRendererIfNeeded(bool needed) {
    if (needed)
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);  // FALSE: keep the user's value
}

bool SandboxWorks(const char* bubblewrap, std::string& why) {
    // The same kinds of namespace the engine asks for when it starts a web process.
    const char* argv[] = {bubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/",
                          "/bin/true", nullptr};
    char* errors = nullptr;
    int status = 0;
    GError* error = nullptr;
    bool works = g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                              nullptr, nullptr, nullptr, &errors, &status, &error) &&
                 g_spawn_check_wait_status(status, &error);
    if (!works) {
        why = errors && *errors ? g_strchomp(errors) : error->message;
    }
    g_free(errors);
    g_clear_error(&error);
    return works;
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
    if (!screen || g_object_get_data(G_OBJECT(screen), kKey))
        return;
    GSettingsBackend* memory = g_memory_settings_backend_new();
    GSettings* settings = g_settings_new_with_backend("org.gtk.Settings.FileChooser", memory);
    g_object_unref(memory);
    // With no size remembered the chooser fills most of the screen.
    g_settings_set(settings, "window-size", "(ii)", kFileChooserWidth, kFileChooserHeight);
    g_object_set_data_full(G_OBJECT(screen), kKey, settings, g_object_unref);
}

ChooserFolders::ChooserFolders() {
    std::string config = g_get_user_config_dir();
    for (std::string folder : {std::string(g_get_user_data_dir()), config + "/gtk-3.0"}) {
        std::vector<std::string> chain;  // the missing folder and its missing parents
        while (folder.size() > 1 && !g_file_test(folder.c_str(), G_FILE_TEST_EXISTS)) {
            chain.push_back(folder);
            gchar* parent = g_path_get_dirname(folder.c_str());
            folder = parent;
            g_free(parent);
        }
        missing_.insert(missing_.end(), chain.begin(), chain.end());
    }
}

ChooserFolders::~ChooserFolders() {
    for (const std::string& folder : missing_)
        g_rmdir(folder.c_str());  // only an empty folder goes; one the user filled meanwhile stays
}

}  // namespace browser::compat
