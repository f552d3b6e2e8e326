// The command line: the toolkit's options and GTK's own, read before the display is opened.
#pragma once

#include <optional>
#include <string>

#include "application.h"

namespace tk::detail {

struct TCommandLine {
    TShowCommand showCommand = TShowCommand::Normal;
    // Set when the command line asks for no run: help or the version (0) or a mistake (2),
    // already written out.
    std::optional<int> exitCode;
};

// Reads and removes the options, leaving argv[0] alone. GTK is set up but no display is
// opened, so that help, the version and mistakes need none.
TCommandLine ReadCommandLine(int& argc, char**& argv, const TProgramInfo& program);

}  // namespace tk::detail
