// The engine's quirks on particular systems.
#include "browser/compat.h"

#include <gdk/gdkx.h>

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

}  // namespace browser::compat
