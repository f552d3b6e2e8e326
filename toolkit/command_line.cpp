// The command line through GLib's option parser, with GTK's option group beside the toolkit's.
#include "command_line.h"

#include <cstring>
#include <memory>

#include <gtk/gtk.h>

namespace tk::detail {

namespace {

struct Parsed {
    TShowCommand showCommand = TShowCommand::Normal;
    gboolean help = FALSE;
    gboolean version = FALSE;
};

// The show options are callbacks, so that the last one given wins.
gboolean TakeShowOption(const gchar* name, const gchar*, gpointer data, GError**) {
    static_cast<Parsed*>(data)->showCommand = g_str_equal(name, "--start-maximized")
                                                  ? TShowCommand::Maximized
                                                  : TShowCommand::MinimizedNoActivate;
    return TRUE;
}

struct ContextDeleter {
    void operator()(GOptionContext* context) const { g_option_context_free(context); }
};
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct TextDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

TCommandLine ReadCommandLine(int& argc, char**& argv, const TProgramInfo& program) {
    Parsed parsed;
    auto showOption = reinterpret_cast<gpointer>(&TakeShowOption);
    // GLib's own help would end the process from inside the parser; this one returns instead.
    GOptionEntry entries[] = {
        // long name, short, flags, kind, where it goes, what --help says of it
        {"start-maximized", 0, G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, showOption,
         "Show the main window maximized", nullptr},
        {"start-minimized", 0, G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, showOption,
         "Show the main window minimized", nullptr},
        {"version", 0, 0, G_OPTION_ARG_NONE, &parsed.version, "Show the version and exit",
         nullptr},
        {"help", 'h', 0, G_OPTION_ARG_NONE, &parsed.help, "Show the options and exit", nullptr},
        {},
    };
    const std::string name =
        !program.name.empty() ? program.name : BaseName(argc > 0 ? argv[0] : "");
    std::unique_ptr<GOptionContext, ContextDeleter> context(g_option_context_new(nullptr));
    g_option_context_set_help_enabled(context.get(), FALSE);
    if (!program.summary.empty())
        g_option_context_set_summary(context.get(), program.summary.c_str());
    GOptionGroup* own = g_option_group_new(name.c_str(), "Options", "Show the options",
                                           &parsed, nullptr);
    g_option_group_add_entries(own, entries);
    g_option_context_set_main_group(context.get(), own);
    // GTK's group sets GTK up as gtk_init would, but leaves the display to be opened later.
    g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));

    TCommandLine result;
    GError* failure = nullptr;
    const bool read = g_option_context_parse(context.get(), &argc, &argv, &failure);
    std::unique_ptr<GError, ErrorDeleter> error(failure);
    if (!read) {
        g_printerr("%s: %s\n", name.c_str(), error->message);
        result.exitCode = 2;
    } else if (argc > 1) {
        g_printerr("%s: unexpected argument '%s'\n", name.c_str(), argv[1]);
        result.exitCode = 2;
    } else if (parsed.help) {
        std::unique_ptr<gchar, TextDeleter> help(
            g_option_context_get_help(context.get(), FALSE, nullptr));
        g_print("%s", help.get());
        result.exitCode = 0;
    } else if (parsed.version) {
        if (program.version.empty())
            g_print("%s\n", name.c_str());
        else
            g_print("%s %s\n", name.c_str(), program.version.c_str());
        result.exitCode = 0;
    }
    result.showCommand = parsed.showCommand;
    return result;
}

}  // namespace tk::detail
