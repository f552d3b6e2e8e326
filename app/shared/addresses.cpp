// The address table, built from the two host settings fixed at configure time.
#include "app/shared/addresses.h"

#include "host_settings.h"

namespace {

// Joins a scheme, one of two configured hosts and a fixed path into complete addresses. The two
// helpers differ only in the host they insert. They add no separator, so a path has to bring its
// own leading slash and the host setting must carry no scheme. The strings are built during static
// initialization, so an initializer in another source file cannot count on them being filled.
std::string PublicSite(const char* pathAndQuery) {
    return std::string("http://") + app::kPublicSiteHost + pathAndQuery;
}

std::string PortalServer(const char* pathAndQuery) {
    return std::string("http://") + app::kPortalServerHost + pathAndQuery;
}

}  // namespace

// Address                                   Host          Path and query
const std::string StartPageAddress =         PublicSite(   "/company/client/res_main.aspx?c=208");
const std::string SidePanelAddress =         PublicSite(   "/company/client/res_right.aspx");
// The same page as StartPageAddress without its c=208 query, so the two compare as different
// strings.
const std::string LogoutStartPageAddress =   PublicSite(   "/company/client/res_main.aspx");
const std::string PortalHomeAddress =        PortalServer( "/chuzhong/personal/main.aspx");
const std::string LoginAddress =             PortalServer( "/chuzhong/personal/login.aspx");
const std::string CloudResourcesAddress =    PortalServer( "/chuzhong/personal/showlist.aspx?c=208");
const std::string UploadShareAddress =       PortalServer( "/chuzhong/personal/upload.aspx");
const std::string TodayRankingAddress =      PortalServer( "/chuzhong/personal/ph.aspx");
const std::string PersonalInfoAddress =      PortalServer( "/chuzhong/personal/basic.aspx");
const std::string ChangePasswordAddress =    PortalServer( "/chuzhong/personal/mima.aspx");
const std::string RegisterAddress =          PortalServer( "/chuzhong/personal/reg.aspx");
const std::string LogoutAddress =            PortalServer( "/chuzhong/personal/loginout.aspx");
