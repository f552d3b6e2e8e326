/*
 * Sets up a default web browser that only logs the addresses it is given. Both constructors choose
 * the folders and then let Install write a script, a desktop entry that runs it and a list making
 * that entry the default. A process started with Environment() hands its links to the script,
 * which appends them to the file that Opened() reads.
 */
#include "tests/support/test_browser.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/font_configuration.h"

namespace test_support {

namespace fs = std::filesystem;

TestBrowser::TestBrowser() {
    char scratch[] = "/tmp/tandrel-test-browser-XXXXXX";
    // mkdtemp fills in the X's in place, so the array must be writable and holds the real name
    // afterwards.
    if (!mkdtemp(scratch))
        throw std::runtime_error("cannot make a folder for the test browser");
    root_ = scratch;
    data_ = root_ / "data";
    config_ = root_ / "config";
    Install();
    CopyFontConfiguration(config_);  // its XDG_CONFIG_HOME takes the place of the session's
}

TestBrowser::TestBrowser(const fs::path& home) {
    root_ = home / ".test-browser";
    data_ = home / ".local" / "share";
    config_ = home / ".config";
    fs::create_directories(root_);
    Install();
}

void TestBrowser::Install() {
    fs::create_directories(data_ / "applications");
    fs::create_directories(config_);
    const fs::path script = root_ / "browser.sh";
    // The address is an argument of printf, not its format, so a % in it is kept as it is.
    // Appending keeps the order of the starts.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (root_ / "opened").string()
                          << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    // %u passes a single address, which the script sees as $1.
    std::ofstream(data_ / "applications" / "tandrel-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
    std::ofstream(config_ / "mimeapps.list")
        << "[Default Applications]\n"
           "x-scheme-handler/http=tandrel-test-browser.desktop\n"
           "x-scheme-handler/https=tandrel-test-browser.desktop\n";
}

TestBrowser::~TestBrowser() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    // In a given home these two lie outside root_ and go one by one; otherwise they went with
    // root_, and the error code absorbs that.
    fs::remove(data_ / "applications" / "tandrel-test-browser.desktop", ignored);
    fs::remove(config_ / "mimeapps.list", ignored);
}

std::vector<std::string> TestBrowser::Environment() const {
    // The system's folders stay after ours: GTK needs its settings schemas from there.
    const char* system = getenv("XDG_DATA_DIRS");
    std::string dataDirs = data_.string() + ":" +
                           (system && *system ? system : "/usr/local/share:/usr/share");
    return {"XDG_DATA_HOME=" + data_.string(), "XDG_CONFIG_HOME=" + config_.string(),
            "XDG_DATA_DIRS=" + dataDirs};
}

std::vector<std::string> TestBrowser::Opened() const {
    std::vector<std::string> lines;
    // Before the first start there is no such file, and the result is empty.
    std::ifstream in(root_ / "opened");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace test_support
