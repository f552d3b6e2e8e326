// The portal's files to download: whole, slow, with a hostile name, or cut off half-way.
#pragma once

#include <string_view>

#include "routes.h"

namespace portal {

constexpr std::string_view kDownloadPath = "/chuzhong/personal/download.aspx";

// Answers download.aspx?f=NAME[&ms_per_chunk=N] as an attachment; an unknown NAME is 404.
void DownloadHandler(Context& context, const httplib::Request& request,
                     httplib::Response& response);

}  // namespace portal
