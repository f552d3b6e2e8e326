// The client as assistive technology sees it: an accessibility bus of the test's own, and the
// pyatspi helper (accessibility.py) that reads the tree and acts on it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

// Starts the accessibility bus and waits until the helper reaches it; nullptr when it did not
// come. Start it before the client, whose toolkit looks for the bus once, at start.
std::unique_ptr<Process> StartAccessibilityBus();

// Runs the helper with `arguments`: its lines before the closing ".", or nothing on a failure.
std::optional<std::vector<std::string>> ReadAccessibility(
    const std::vector<std::string>& arguments);

}  // namespace e2e
