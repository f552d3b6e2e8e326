// The accounts and login sessions of one portal run.
#include "accounts.h"

#include <crypt.h>
#include <glib.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace portal {

namespace {

// Validation comes first because g_utf8_strlen and the character walk below assume valid UTF-8.
// Given an explicit length, g_utf8_validate also refuses an embedded NUL, so the walk, which stops
// at a NUL, sees the whole name.
bool IsGoodName(const std::string& name) {
    if (name.empty() || !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
        return false;
    }
    // The limit counts characters, not bytes: 32 Chinese characters of three bytes each, 96 bytes
    // in all, still pass.
    if (g_utf8_strlen(name.data(), static_cast<gssize>(name.size())) >
        static_cast<glong>(kMaxNameChars)) {
        return false;
    }
    for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        // The plain space is the one white space let through, so a no-break or ideographic space
        // is refused.
        if (g_unichar_iscntrl(c) || (g_unichar_isspace(c) && c != ' ')) {
            return false;
        }
    }
    return name.front() != ' ' && name.back() != ' ';
}

// crypt_r reads a C string and would ignore all after a NUL, so "abcdef", a NUL and more text
// would match plain "abcdef". The limits count bytes: two three-byte characters reach the minimum
// of 6.
bool IsGoodPassword(const std::string& password) {
    return password.size() >= kMinPasswordBytes && password.size() <= kMaxPasswordBytes &&
           password.find('\0') == std::string::npos;
}

// crypt(3) with a fresh salt of the system's default method; empty when the system fails.
std::string HashPassword(const std::string& password) {
    // The null prefix picks the default method, and the null random bytes make the library draw
    // the salt itself. The result is malloc'ed, hence the free below.
    char* setting = crypt_gensalt_ra(nullptr, 0, nullptr, 0);
    if (!setting) {
        return {};
    }
    // crypt_data is large, so it lives on the heap, and make_unique zeroes it as crypt_r needs
    // before first use. One for each call keeps threads apart.
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_r(password.c_str(), setting, data.get());
    free(setting);
    // A failed crypt returns null or a string starting with '*', never a valid hash.
    if (!hash || hash[0] == '*') {
        return {};
    }
    // The hash points into *data, so it is copied into the returned string before data is freed.
    return hash;
}

// A stored hash begins with its method and salt, so passing it as the setting repeats the same
// computation, and equal passwords give equal strings.
bool Matches(const std::string& password, const std::string& hash) {
    auto data = std::make_unique<crypt_data>();
    const char* computed = crypt_r(password.c_str(), hash.c_str(), data.get());
    if (!computed || computed[0] == '*') {
        return false;
    }
    std::string_view a(computed);
    if (a.size() != hash.size()) {
        return false;
    }
    unsigned char diff = 0;  // compares in constant time
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ hash[i]);
    }
    return diff == 0;
}

}  // namespace

std::string RandomToken() {
    unsigned char bytes[32];
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal; the loop goes on
    // from what is already filled.
    while (filled < sizeof bytes) {
        ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("no random source for a session token");
        }
        filled += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 0x0f];
    }
    return token;
}

// The cheap checks come first, so a bad or taken name costs no hashing.
AccountResult AccountStore::Register(const std::string& name, const std::string& password) {
    if (!IsGoodName(name)) {
        return AccountResult::kBadName;
    }
    if (!IsGoodPassword(password)) {
        return AccountResult::kBadPassword;
    }
    {
        std::lock_guard lock(mutex_);
        if (hashes_.contains(name)) {
            return AccountResult::kNameTaken;
        }
        if (hashes_.size() >= kMaxAccounts) {
            return AccountResult::kFull;
        }
    }
    // Hashing is slow on purpose; it runs outside the lock, so the checks are made again.
    std::string hash = HashPassword(password);
    if (hash.empty()) {
        return AccountResult::kFailed;
    }
    std::lock_guard lock(mutex_);
    // Another thread may have taken the name or the last free place while the lock was released
    // for hashing.
    if (hashes_.contains(name)) {
        return AccountResult::kNameTaken;
    }
    if (hashes_.size() >= kMaxAccounts) {
        return AccountResult::kFull;
    }
    hashes_.emplace(name, std::move(hash));
    return AccountResult::kOk;
}

// Copies the hash under the lock and compares after releasing it, so a slow crypt does not hold up
// other threads.
AccountResult AccountStore::CheckPassword(const std::string& name,
                                          const std::string& password) const {
    std::string hash;
    {
        std::lock_guard lock(mutex_);
        auto it = hashes_.find(name);
        if (it == hashes_.end()) {
            return AccountResult::kWrongPassword;
        }
        hash = it->second;
    }
    return Matches(password, hash) ? AccountResult::kOk : AccountResult::kWrongPassword;
}

AccountResult AccountStore::ChangePassword(const std::string& name,
                                           const std::string& oldPassword,
                                           const std::string& newPassword) {
    // CheckPassword locks mutex_ itself, and the mutex is not recursive, so this method may take
    // the lock only afterwards.
    if (CheckPassword(name, oldPassword) != AccountResult::kOk) {
        return AccountResult::kWrongPassword;
    }
    if (!IsGoodPassword(newPassword)) {
        return AccountResult::kBadPassword;
    }
    std::string hash = HashPassword(newPassword);
    if (hash.empty()) {
        return AccountResult::kFailed;
    }
    std::lock_guard lock(mutex_);
    auto it = hashes_.find(name);
    if (it == hashes_.end()) {
        return AccountResult::kWrongPassword;
    }
    it->second = std::move(hash);
    return AccountResult::kOk;
}

// sessions_ and sessionOrder_ hold the same tokens and change under one lock. With 1000 sessions
// open, the loop drops the oldest, leaving 999, and the new one makes 1000 again.
std::string AccountStore::StartSession(const std::string& name) {
    std::string token = RandomToken();
    std::lock_guard lock(mutex_);
    while (sessions_.size() >= kMaxSessions && !sessionOrder_.empty()) {
        sessions_.erase(sessionOrder_.front());
        sessionOrder_.pop_front();
    }
    sessions_[token] = name;
    sessionOrder_.push_back(token);
    return token;
}

std::optional<std::string> AccountStore::UserOfSession(const std::string& token) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it == sessions_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void AccountStore::EndSession(const std::string& token) {
    std::lock_guard lock(mutex_);
    // The queue is searched only for a token the map held, so the find succeeds; erasing at end()
    // would be undefined.
    if (sessions_.erase(token) > 0) {
        sessionOrder_.erase(std::find(sessionOrder_.begin(), sessionOrder_.end(), token));
    }
}

}  // namespace portal
