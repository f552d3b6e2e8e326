// Pop-ups that no pane takes go to the user's own web browser.
#include "browser/user_browser.h"

#include <cstdio>

#include <gio/gio.h>

#include "browser/web_address.h"
#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// `url` is the copy made for this call, freed here whether the launch succeeded or not.
void Launched(GObject*, GAsyncResult* result, gpointer url) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
        std::fprintf(stderr, "tandrel: cannot open %s in the web browser: %s\n",
                     static_cast<char*>(url), error->message);
        g_error_free(error);
    }
    g_free(url);
}

}  // namespace

bool MayOpenInUserBrowser(const std::string& url, bool userGesture, bool unusedPress) {
    // Only tests the press; marking it as used is left to the caller.
    return userGesture && unusedPress && IsWebAddress(url);
}

void OpenInUserBrowser(const std::string& url, GtkWidget* from) {
    GdkAppLaunchContext* context =
        gdk_display_get_app_launch_context(gtk_widget_get_display(from));
    // The launch finishes after this function has returned, when the caller's string may be gone,
    // so the callback gets a copy of its own.
    g_app_info_launch_default_for_uri_async(url.c_str(), G_APP_LAUNCH_CONTEXT(context), nullptr,
                                            tk::Guarded<&Launched>, g_strdup(url.c_str()));
    // Drops the reference that gdk_display_get_app_launch_context handed to us.
    g_object_unref(context);
}

}  // namespace browser
