// The client's fixed web addresses, each "http://" + a host setting + a fixed path and query.
#pragma once

#include <string>

// Public site: start page and side panel page.
extern const std::string StartPageAddress;
extern const std::string SidePanelAddress;
extern const std::string LogoutStartPageAddress;
// Portal server: home and the eight sections.
extern const std::string PortalHomeAddress;
extern const std::string LoginAddress;
extern const std::string CloudResourcesAddress;
extern const std::string UploadShareAddress;
extern const std::string TodayRankingAddress;
extern const std::string PersonalInfoAddress;
extern const std::string ChangePasswordAddress;
extern const std::string RegisterAddress;
extern const std::string LogoutAddress;
