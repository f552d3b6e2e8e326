// An input-method daemon of the test's own: ibus-daemon with the libpinyin engine on a given
// session bus, its files (its address, settings, the engine's user data) in a folder of its own,
// so that what a client that types through it writes can be told from what ibus keeps.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

class IbusDaemon {
public:
    // Starts the daemon on the bus at `busAddress`, its files below `folder`, and makes
    // libpinyin its engine.
    IbusDaemon(const std::filesystem::path& folder, std::string busAddress);
    ~IbusDaemon();  // asks the daemon to end, which ends its engine
    IbusDaemon(const IbusDaemon&) = delete;
    IbusDaemon& operator=(const IbusDaemon&) = delete;

    // Empty once the daemon runs with the engine set; else what went wrong.
    const std::string& Failure() const { return failure_; }
    // A client's environment for typing through it: GTK's ibus module, and the daemon's address
    // file, outside the client's HOME (else the module makes ~/.config/ibus/bus to look there).
    std::vector<std::string> ClientEnvironment() const;

private:
    std::filesystem::path AddressFile() const;
    // The daemon's own, and that of the ibus tool that talks to it.
    std::vector<std::string> Environment() const;
    // Its settings component has its name on the daemon's bus, at `address`.
    bool ConfigUp(const std::string& address) const;

    std::filesystem::path folder_;
    std::string busAddress_;
    std::unique_ptr<Process> daemon_;
    std::string failure_;
};

}  // namespace e2e
