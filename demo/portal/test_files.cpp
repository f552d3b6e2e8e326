// The files of a folder that a test made, served under /test/files/.
#include "test_files.h"

#include <glib.h>

#include <algorithm>
#include <iterator>

namespace portal {

namespace {

struct FileType {
    std::string_view extension;
    std::string_view contentType;
};

// extension  Content-Type
constexpr FileType kFileTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".txt",  "text/plain; charset=utf-8"},
    {".pdf",  "application/pdf"},
    {".png",  "image/png"},
    {".jpg",  "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".mp4",  "video/mp4"},
    {".webm", "video/webm"},
    {".mp3",  "audio/mpeg"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".zip",  "application/zip"},
    {".bin",  "application/octet-stream"},
};

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           g_ascii_strncasecmp(text.data() + text.size() - end.size(), end.data(), end.size()) == 0;
}

// A name of a file in the folder itself: no separator, nothing hidden (also not "." and "..").
bool PlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The name as a quoted-string value: a quote or backslash in it becomes '_'.
std::string QuotedName(std::string_view name) {
    std::string quoted(name);
    std::replace_if(quoted.begin(), quoted.end(), [](char c) { return c == '"' || c == '\\'; },
                    '_');
    return quoted;
}

}  // namespace

std::string_view FileContentType(std::string_view name) {
    auto type = std::find_if(std::begin(kFileTypes), std::end(kFileTypes),
                             [&](const FileType& t) { return EndsWithNoCase(name, t.extension); });
    return type != std::end(kFileTypes) ? type->contentType : "application/octet-stream";
}

void ServeTestFile(const std::string& folder, const httplib::Request& request,
                   httplib::Response& response) {
    std::string_view name = std::string_view(request.path).substr(kTestFilesPath.size());
    gchar* contents = nullptr;
    gsize length = 0;
    std::string path = folder + "/" + std::string(name);
    if (!PlainName(name) || !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR) ||
        !g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
        response.status = 404;
        return;
    }
    if (request.has_param("attachment"))
        response.set_header("Content-Disposition",
                            "attachment; filename=\"" + QuotedName(name) + "\"");
    // httplib answers a Range request from the content (206), as media players ask.
    response.set_content(std::string(contents, length), std::string(FileContentType(name)));
    g_free(contents);
}

}  // namespace portal
