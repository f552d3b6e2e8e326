// A stand-in for the user's web browser: a private desktop set-up (XDG_DATA_HOME,
// XDG_CONFIG_HOME) whose default handler of http and https is a small script that writes each
// address it is started with as a line of a file, so a test reads what would have opened.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class TestBrowser {
public:
    TestBrowser();   // makes the set-up in a fresh folder under /tmp
    // Makes it in `home`'s .local/share and .config, for a process whose HOME that is and
    // which has no XDG_DATA_HOME or XDG_CONFIG_HOME of its own.
    explicit TestBrowser(const std::filesystem::path& home);
    ~TestBrowser();  // removes what it made

    // NAME=value settings that make it the default browser of a process started with them.
    std::vector<std::string> Environment() const;
    // The addresses it was started with so far, oldest first.
    std::vector<std::string> Opened() const;

private:
    void Install();

    std::filesystem::path root_;  // a folder of its own, removed at the end
    std::filesystem::path data_, config_;
};

}  // namespace test_support
