// The handlers of the test pages around the files of --files, on both hosts.
#include "media_pages.h"
#include "routes.h"

namespace portal {

namespace {

using httplib::Request;
using httplib::Response;

// /test/file_link.html?name=NAME[&attachment] and /test/file_link_frame.html: the same link,
// in the page itself or in a frame of it.
void FileLinkHandler(Context&, const Request& request, Response& response) {
    response.set_content(FileLinkPage(request.get_param_value("name"),
                                      request.has_param("attachment")),
                         std::string(kHtml));
}

void FileLinkFrameHandler(Context&, const Request& request, Response& response) {
    response.set_content(FileLinkFramePage(request.get_param_value("name"),
                                           request.has_param("attachment")),
                         std::string(kHtml));
}

// /test/media.html?kind=video|audio&name=NAME&type=TYPE; 404 for another kind.
void MediaHandler(Context&, const Request& request, Response& response) {
    std::string page = MediaPage(request.get_param_value("kind"), request.get_param_value("name"),
                                 request.get_param_value("type"));
    if (page.empty()) {
        response.status = 404;
        return;
    }
    response.set_content(page, std::string(kHtml));
}

using enum Site;
using enum Methods;

// site  methods  path                          handler
constexpr Route kRoutes[] = {
    {kBoth, kGet, "/test/file_link.html",       FileLinkHandler},
    {kBoth, kGet, "/test/file_link_frame.html", FileLinkFrameHandler},
    {kBoth, kGet, "/test/media.html",           MediaHandler},
};

}  // namespace

std::span<const Route> FileRoutes() { return kRoutes; }

}  // namespace portal
