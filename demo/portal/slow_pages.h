// The test pages of slow transfers: an upload read at a fixed rate, a page behind HTTP Basic
// sign-in, and the link page that leads to them and to the trickling and silent hosts.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <string_view>

#include "routes.h"

namespace portal {

// The upload's target reads its body at this rate, as a slow line would carry it.
constexpr std::size_t kSlowUploadBytesPerSecond = 2 * 1024 * 1024;
constexpr std::string_view kSlowUploadPath = "/test/slow_upload";
// The account the Basic sign-in page takes.
constexpr std::string_view kSignInUser = "teacher";
constexpr std::string_view kSignInPassword = "jiaoshi2024";

// The upload's target, which reads the body as it comes (the address table's handlers get it
// whole): registered on `server` ahead of the table's dispatch.
void AddSlowUpload(httplib::Server& server, Context& context);

}  // namespace portal
