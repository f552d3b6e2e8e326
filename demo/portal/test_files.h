// The files of a folder that a test made, served under /test/files/ (the --files option).
#pragma once

#include <string>
#include <string_view>

#include <httplib.h>

namespace portal {

constexpr std::string_view kTestFilesPath = "/test/files/";

// The Content-Type of a file by its name's extension (in any case); application/octet-stream
// for one not in the table.
std::string_view FileContentType(std::string_view name);

// GET /test/files/NAME: the file NAME of `folder`, typed by its extension, with no
// Content-Disposition unless the query has `attachment`. Only a plain name of the folder
// itself: 404 for anything else or a file that is not there.
void ServeTestFile(const std::string& folder, const httplib::Request& request,
                   httplib::Response& response);

}  // namespace portal
