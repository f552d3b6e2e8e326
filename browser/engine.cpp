// The engine's module, loaded on first use, and what waits for it.
#include "browser/engine.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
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

bool Named(const char* value) {
    return value && *value;
}

// A sanitizer's runtime refuses RTLD_DEEPBIND.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const Engine& LoadEngine() {
    // Never unloaded: the engine's types and threads stay for the life of the process.
    void* module = dlopen(kEngineModule, EngineLoadFlags());
    if (!module)
        throw tk::Error(std::string("The web engine could not be loaded: ") + dlerror());
    auto entry = reinterpret_cast<const Engine* (*)()>(dlsym(module, kEngineEntry));
    if (!entry)
        throw tk::Error(std::string("The web engine could not be loaded: ") + dlerror());
    return *entry();
}

}  // namespace

// The engine's libraries bind some 60,000 symbols. Looked up along the program's own 70
// libraries first, where few of them are, they take most of the module's load; looked up in the
// engine's own libraries first, the load takes half the time.
int EngineLoadFlags() {
    int flags = RTLD_NOW | RTLD_LOCAL;
    if (!kSanitized &&
        MayBindEngineFirst(std::getenv("LD_PRELOAD"), std::getenv("LD_AUDIT"), "/etc/ld.so.preload"))
        flags |= RTLD_DEEPBIND;
    return flags;
}

bool MayBindEngineFirst(const char* preloadVariable, const char* auditVariable,
                        const char* preloadFile) {
    if (Named(preloadVariable) || Named(auditVariable))
        return false;
    std::ifstream file(preloadFile);
    std::string listed;
    return !(file >> listed);  // no such file, or nothing but white space
}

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
