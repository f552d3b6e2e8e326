// The one web context and settings that every pane's views share.
#include "browser/web_context.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "browser/compat.h"
#include "browser/downloads.h"
#include "browser/engine.h"
#include "browser/languages.h"
#include "browser/memory_watch.h"
#include "toolkit/error_boundary.h"

namespace browser {

namespace {

WebKitWebContext* sharedContext = nullptr;
WebKitSettings* sharedSettings = nullptr;
WebKitWebView* firstView = nullptr;  // started the web process; never shown

// The web process's memory limit. The portal's pages, every section and pop-up of it in turn,
// take the process to some 110 MB (PSS); an endless page grows it by 100 to 200 MB a second,
// without bound. The engine frees what it can from a third of the limit on, and ends the
// process when it is over the limit at one of its checks. A page's parsing holds the checks
// back: with one a second an endless page was ended at up to 2.5 GB on two cores, with four a
// second at 1.1 to 1.6 GB, for 0.4 % of a core more while idle.
constexpr unsigned kWebProcessMemoryLimitMb = 1024;
constexpr double kEndAtFractionOfLimit = 1.0;
constexpr double kMemoryCheckSeconds = 0.25;

WebKitMemoryPressureSettings* WebProcessMemoryLimit() {
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, kWebProcessMemoryLimitMb);
    webkit_memory_pressure_settings_set_kill_threshold(memory, kEndAtFractionOfLimit);
    webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryCheckSeconds);
    return memory;
}

// Left to the engine, the locale's name goes out as it is: "Accept-Language: C" under C.UTF-8.
void SetPreferredLanguages(WebKitWebContext* context) {
    std::vector<std::string> tags = PreferredLanguages(g_get_language_names());
    std::vector<const char*> list;
    for (const std::string& tag : tags)
        list.push_back(tag.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, list.data());
}

WebKitWebContext* MakeContext() {
    compat::DisableDmabufRendererIfNeeded(!compat::kDmabufRenderer ||
                                          compat::NvidiaDriverUnderX11());
    WebKitWebsiteDataManager* inMemory = webkit_website_data_manager_new_ephemeral();
    WebKitMemoryPressureSettings* memory = WebProcessMemoryLimit();
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                    inMemory, "memory-pressure-settings", memory,
                                                    nullptr));
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(inMemory);
    std::string why;
    const bool sandboxWorks = TakeSandboxProbe()->Works(why);
    if (sandboxWorks)
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    else
        std::fprintf(stderr, "tandrel: web content runs without a sandbox: %s\n", why.c_str());
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    SetPreferredLanguages(context);
    HandleDownloads(context);  // never the engine's own saving into the user's folders
    // Files a page has chosen are its business: any file chooser of this process, ours or the
    // engine's, leaves the desktop's recent files and preferences as they were.
    compat::KeepRecentFilesUnwritten();
    compat::KeepFileChooserSettingsInMemory();
    // No favicon database: none is made unless a directory is given.
    return context;
}

WebKitSettings* MakeSettings() {
    SharedWebContext();  // the engine reads the quirks' variables as it starts: they go first
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, compat::kHardwareAcceleration);
    webkit_settings_set_enable_developer_extras(settings, FALSE);  // no inspector
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    // Pages zoom as the window does, as a whole, text and all (compat::kPageZoomLevel).
    webkit_settings_set_zoom_text_only(settings, FALSE);
    // Pages may go full screen, inside their pane (fullscreen.h).
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    return settings;
}

// Every view's policies, which a related view does not take from its relative. Media that a
// page starts by itself plays only muted; with sound once the user has clicked to play it, and
// at once when the user follows a link to the media itself. This is the engine's default too,
// and the browsers' way.
WebKitWebsitePolicies* ViewPolicies() {
    static WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND,
                                                  nullptr);
    return policies;
}

// The views NewWebView made that are still alive, oldest first.
std::vector<WebKitWebView*>& LiveViews() {
    static std::vector<WebKitWebView*> views;
    return views;
}

void Forget(gpointer, GObject* view) {
    std::erase(LiveViews(), reinterpret_cast<WebKitWebView*>(view));
}

}  // namespace

WebKitWebContext* SharedWebContext() {
    if (!sharedContext)
        sharedContext = MakeContext();
    return sharedContext;
}

WebKitSettings* SharedSettings() {
    if (!sharedSettings)
        sharedSettings = MakeSettings();
    return sharedSettings;
}

void StartSharedWebProcess() {
    if (firstView)
        return;
    firstView = WEBKIT_WEB_VIEW(g_object_ref_sink(NewWebView()));
    webkit_web_view_load_uri(firstView, "about:blank");
    WatchWebProcessMemory();  // the engine's own limit comes too late for some pages
}

void ReleaseSharedWebContext() {
    if (firstView)
        gtk_widget_destroy(GTK_WIDGET(firstView));
    g_clear_object(&firstView);
    g_clear_object(&sharedSettings);
    g_clear_object(&sharedContext);
}

WebKitWebView* NewWebView() {
    std::vector<WebKitWebView*>& live = LiveViews();
    // A related view takes its relative's context and settings, which are the shared ones.
    WebKitWebView* view =
        live.empty() ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                                    SharedWebContext(), "settings",
                                                    SharedSettings(), "website-policies",
                                                    ViewPolicies(), nullptr))
                     : NewRelatedWebView(live.front());
    live.push_back(view);
    webkit_web_view_set_zoom_level(view, compat::kPageZoomLevel);
    // Told when the view is disposed.
    g_object_weak_ref(G_OBJECT(view), tk::Guarded<&Forget>, nullptr);
    return view;
}

WebKitWebView* NewRelatedWebView(WebKitWebView* relative) {
    return WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "related-view", relative, "user-content-manager",
        webkit_web_view_get_user_content_manager(relative), "website-policies", ViewPolicies(),
        nullptr));
}

}  // namespace browser
