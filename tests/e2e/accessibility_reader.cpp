// The accessibility bus and the pyatspi helper, for the tests.
#include "accessibility_reader.h"

namespace e2e {

namespace {

constexpr char kBusLauncher[] = "/usr/libexec/at-spi-bus-launcher";

}  // namespace

std::unique_ptr<Process> StartAccessibilityBus() {
    // The test's own session bus starts no services, so the bus is started here. Its output is
    // not read: the bus daemon it starts would hold the pipe past its end.
    auto bus = std::make_unique<Process>(
        std::vector<std::string>{kBusLauncher, "--launch-immediately"},
        std::vector<std::string>{}, false);
    if (!WaitUntil([] { return ReadAccessibility({"bus"}).has_value(); }, 10s))
        return nullptr;
    return bus;
}

std::optional<std::vector<std::string>> ReadAccessibility(
    const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{TANDREL_ACCESSIBILITY_SCRIPT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Process helper(argv);
    auto end = helper.WaitForLine([](const std::string& line) { return line == "."; }, 30s);
    std::optional<int> code = helper.Wait(5s);
    if (!end || code != 0)
        return std::nullopt;
    std::vector<std::string> lines = helper.Lines();
    lines.pop_back();
    return lines;
}

}  // namespace e2e
