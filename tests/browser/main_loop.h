// Waiting in tests by running the main loop, so the engine's events keep coming.
#pragma once

#include <chrono>
#include <functional>

namespace browser_test {

using namespace std::chrono_literals;

// Runs the loop until `done` holds or `timeout` passes; returns done().
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
// Runs the loop for a while: for checking that something does not happen.
void RunFor(std::chrono::milliseconds time);

}  // namespace browser_test
