// The session's own font configuration, carried along where a test gives a process another
// configuration folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace test_support {

// Copies the user's fontconfig folder (in XDG_CONFIG_HOME, else in ~/.config), if there is one,
// into `configHome`: a process that gets `configHome` as its XDG_CONFIG_HOME, or as its fresh
// HOME's .config, then prefers the faces the session does, as a user's own settings go along
// with them (the "OtherFonts." cases give theirs in XDG_CONFIG_HOME).
inline void CopyFontConfiguration(const std::filesystem::path& configHome) {
    namespace fs = std::filesystem;
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    fs::path own = config && *config ? fs::path(config)
                   : home            ? fs::path(home) / ".config"
                                     : fs::path();
    std::error_code error;
    if (own.empty() || !fs::is_directory(own / "fontconfig", error))
        return;
    fs::create_directories(configHome / "fontconfig");
    fs::copy(own / "fontconfig", configHome / "fontconfig", fs::copy_options::recursive);
}

}  // namespace test_support
