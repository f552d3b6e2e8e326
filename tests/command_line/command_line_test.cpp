// The client's command line without a display: what each command line prints and exits with.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <glib.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the client with `arguments`, no display and GLib's messages in English, and the
// `environment` (name, value) on top.
Outcome RunClient(const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    std::vector<std::string> argv{TANDREL_CLIENT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    gchar** env = g_get_environ();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LANG", "LC_MESSAGES"})
        env = g_environ_unsetenv(env, name);
    env = g_environ_setenv(env, "LC_ALL", "C.UTF-8", TRUE);
    for (const auto& [name, value] : environment)
        env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
    gchar* out = nullptr;
    gchar* err = nullptr;
    int status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, args.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr,
                                  &out, &err, &status, &error);
    g_strfreev(env);
    Outcome outcome;
    if (!ran) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return outcome;
    }
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = out;
    outcome.err = err;
    g_free(out);
    g_free(err);
    return outcome;
}

const std::string kVersionLine = std::string("tandrel-client ") + TANDREL_VERSION + "\n";

struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;       // the whole standard output, or "" for none
    std::string err;       // the whole standard error, or "" for none
    std::vector<std::string> outHolds;  // for help: texts its output holds
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "tandrel-client";
    for (const std::string& a : c.arguments)
        *os << ' ' << a;
}

const std::string kHelp = "<help>";  // out is checked by outHolds

const Case kCases[] = {
    // arguments                            exit  out           err
    {{"--help"}, 0, kHelp, "",
     {"Usage:\n  tandrel-client [OPTION", "--start-maximized", "--start-minimized",
      "--version", "--display=DISPLAY", "--class=CLASS", "--name=NAME"}},
    {{"-h"}, 0, kHelp, "", {"Usage:", "--start-maximized"}},
    {{"--start-minimized", "--help"}, 0, kHelp, "", {"Usage:"}},
    {{"--version"}, 0, kVersionLine, "", {}},
    {{"--start-maximized", "--version"}, 0, kVersionLine, "", {}},
    // GTK's own options are taken, though no display is opened for the version.
    {{"--display=:65535", "--class=Other", "--name=other", "--g-fatal-warnings", "--version"},
     0, kVersionLine, "", {}},
    {{"--display", ":65535", "--version"}, 0, kVersionLine, "", {}},
    // Mistakes: one line naming what is wrong, and no attempt at the display (that is code 1).
    {{"--bogus"}, 2, "", "tandrel-client: Unknown option --bogus\n", {}},
    {{"--start-maximized", "--bogus=1", "--version"}, 2, "",
     "tandrel-client: Unknown option --bogus=1\n", {}},
    {{"--help-gtk"}, 2, "", "tandrel-client: Unknown option --help-gtk\n", {}},
    {{"-x"}, 2, "", "tandrel-client: Unknown option -x\n", {}},
    {{"stray"}, 2, "", "tandrel-client: unexpected argument 'stray'\n", {}},
    {{"--version", "stray"}, 2, "", "tandrel-client: unexpected argument 'stray'\n", {}},
    {{"--display"}, 2, "", "tandrel-client: Missing argument for --display\n", {}},
    // Asked to run: the display named by --display, and without one the environment's.
    {{"--display=:65535"}, 1, "", "tandrel-client: Cannot open the display :65535\n", {}},
    {{"--start-maximized"}, 1, "", "tandrel-client: Cannot open the display (WAYLAND_DISPLAY is not set, "
     "DISPLAY is not set)\n", {}},
};

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, ExitCodeAndOutput) {
    const Case& c = GetParam();
    const Outcome outcome = RunClient(c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.err, c.err);
    if (c.out == kHelp) {
        for (const std::string& text : c.outHolds)
            EXPECT_NE(outcome.out.find(text), std::string::npos) << text << " in\n" << outcome.out;
    } else {
        EXPECT_EQ(outcome.out, c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Client, CommandLine, testing::ValuesIn(kCases));

// Neither display system answers: the error names both displays that were tried.
TEST(CommandLineDisplays, WithNeitherDisplayTheErrorNamesBoth) {
    const Outcome outcome = RunClient({"--start-minimized"}, {{"WAYLAND_DISPLAY", "wayland-none"},
                                                              {"DISPLAY", ":65535"}});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "tandrel-client: Cannot open the display (WAYLAND_DISPLAY=wayland-none, "
                           "DISPLAY=:65535)\n");
}

}  // namespace
