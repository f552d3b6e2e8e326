// The accounts and login sessions of one portal run, in memory only.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace portal {

// Limits on what a run accepts, so that no visitor can make it grow without bound.
constexpr std::size_t kMaxAccounts = 1000;
constexpr std::size_t kMaxSessions = 1000;  // the oldest session ends when a new one needs room
constexpr std::size_t kMaxNameChars = 32;
constexpr std::size_t kMinPasswordBytes = 6;
constexpr std::size_t kMaxPasswordBytes = 128;

enum class AccountResult {
    kOk,
    kBadName,        // empty, too long, not UTF-8 or with control characters
    kBadPassword,    // too short or too long
    kNameTaken,
    kFull,           // kMaxAccounts reached
    kWrongPassword,  // or no such account: the two are not told apart
    kFailed,         // the system could not hash the password
};

// Registered names with their passwords, kept only as salted hashes (crypt(3), the system's
// default method), and the session tokens of logged-in visitors. Safe to use from several
// threads. There are no built-in accounts: a run starts empty.
class AccountStore {
public:
    AccountResult Register(const std::string& name, const std::string& password);
    AccountResult CheckPassword(const std::string& name, const std::string& password) const;
    AccountResult ChangePassword(const std::string& name, const std::string& oldPassword,
                                 const std::string& newPassword);

    // A new random session token for `name`.
    std::string StartSession(const std::string& name);
    std::optional<std::string> UserOfSession(const std::string& token) const;
    void EndSession(const std::string& token);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> hashes_;    // name -> crypt(3) hash
    std::map<std::string, std::string> sessions_;  // token -> name
    std::deque<std::string> sessionOrder_;         // tokens, oldest first
};

// A token of 32 bytes from the system's random source, as 64 hex digits.
std::string RandomToken();

}  // namespace portal
