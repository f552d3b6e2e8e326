// The engine's module, loaded on first use, and what waits for it.
#include "browser/engine.h"

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "browser/compat.h"
#include "toolkit/error_boundary.h"
#include "toolkit/types.h"

namespace browser {

namespace {

const Engine* engine = nullptr;
std::unique_ptr<compat::SandboxProbe> sandboxProbe;  // started by ProbeSandbox
bool startHeld = false;
std::vector<std::pair<const void*, std::function<void()>>> heldLoads;  // their owner, the load

const Engine& LoadEngine() {
    // Never unloaded: the engine's types and threads stay for the life of the process.
    void* module = dlopen(kEngineModule, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw tk::Error(std::string("The web engine could not be loaded: ") + dlerror());
    auto entry = reinterpret_cast<const Engine* (*)()>(dlsym(module, kEngineEntry));
    if (!entry)
        throw tk::Error(std::string("The web engine could not be loaded: ") + dlerror());
    return *entry();
}

}  // namespace

void UseEngine(const Engine& linked) {
    engine = &linked;
}

const Engine& TheEngine() {
    if (!engine)
        engine = &LoadEngine();
    return *engine;
}

void ProbeSandbox() {
    if (!sandboxProbe)
        sandboxProbe = std::make_unique<compat::SandboxProbe>(compat::kBubblewrap);
}

std::unique_ptr<compat::SandboxProbe> TakeSandboxProbe() {
    ProbeSandbox();
    return std::move(sandboxProbe);
}

void HoldWebProcess() {
    startHeld = true;
}

void WhenWebProcessStarts(const void* owner, std::function<void()> load) {
    if (startHeld)
        heldLoads.emplace_back(owner, std::move(load));
    else
        load();
}

void ForgetLoads(const void* owner) {
    std::erase_if(heldLoads, [owner](const auto& held) { return held.first == owner; });
}

void StartWebProcess() {
    startHeld = false;
    auto loads = std::exchange(heldLoads, {});
    TheEngine().startWebProcess();
    // One load's error is reported, and the others still go.
    for (auto& [owner, load] : loads)
        tk::Guard([&load] { load(); });
}

void ReleaseEngine() {
    if (engine)
        engine->release();
    sandboxProbe.reset();
}

}  // namespace browser
