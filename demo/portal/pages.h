// The pages of the two hosts: the public site's start page and side panel, the portal's sections.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace portal {

// A line shown above a form: what went wrong, or what was done.
struct Notice {
    enum class Kind { kNone, kError, kDone };
    Kind kind = Kind::kNone;
    std::string text;
};

// The logged-in visitor's name, if any.
using Visitor = std::optional<std::string>;

// Public site, /company/client/.
std::string StartPage(bool channel208);
std::string SidePanelPage();

// Portal, /chuzhong/personal/.
std::string HomePage(const Visitor& visitor);
std::string LoginPage(const Visitor& visitor, const Notice& notice, std::string_view name);
std::string ResourceListPage(const Visitor& visitor, std::string_view channel);
bool HasResource(int id);
std::string ResourcePage(const Visitor& visitor, int id, std::string_view method);
std::string UploadPage(const Visitor& visitor, const Notice& notice);
std::string UploadDonePage(const Visitor& visitor, std::string_view fileName, std::size_t size);
std::string RankingPage(const Visitor& visitor);
std::string PersonalInfoPage(const Visitor& visitor);
std::string ChangePasswordPage(const Visitor& visitor, const Notice& notice);
std::string RegisterPage(const Visitor& visitor, const Notice& notice, std::string_view name);
std::string LogoutPage(bool endedSession);

// Any host: the page of an error status (404, 405, 413, ...).
std::string ErrorPage(int status);

}  // namespace portal
