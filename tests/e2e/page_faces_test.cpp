// The web process, inside the engine's sandbox, lays pages out in the faces the session's font
// configuration prefers: the page's text in a generic family gets the face fontconfig picks for
// it here, in the test's own process (in the "OtherFonts." cases, other faces than the machine's).
#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "client_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The face fontconfig picks first for `pattern` ("serif:charset=4e2a").
std::string PreferredFace(const std::string& pattern) {
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    std::string face;
    FcChar8* family = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        face = reinterpret_cast<const char*>(family);
    if (match)
        FcPatternDestroy(match);
    return face;
}

// A probe page in place of one of the client's two first pages: which of `faces` shape `text`
// as each of `families` does, there.
struct Probe {
    const char* name;        // the page's report: GET /test/echo?via=NAME&...
    const char* firstPage;
    const char* text;        // percent-encoded
    // What fontconfig is asked for the text: "" for each family's own face; else the pattern
    // of the engine's fallback for characters the families' faces lack, whatever the family.
    const char* fallback;
    std::vector<std::string> families;
    std::vector<std::string> faces;  // the candidates, all installed by scripts/bootstrap
};

const Probe kProbes[] = {
    {"latin", "/company/client/res_main.aspx", "Hamburgefonstiv%200123", "",
     {"sans-serif", "serif", "monospace"},
     {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", "Liberation Serif",
      "Liberation Mono", "Noto Sans Mono"}},
    // The Chinese faces' sans and monospace forms share their ideographs: these tell only sans
    // from serif and one family of faces from another. The engine falls back for the ideographs
    // in the page's language: with no lang attribute, the client's first, zh-CN.
    {"chinese", "/company/client/res_right.aspx", "%E6%B1%89%E5%AD%97",
     ":charset=6c49 5b57:lang=zh-cn",
     {"sans-serif", "serif"}, {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei"}},
};

// The faces' names hold only letters and spaces, which an address and a form encode in two ways.
std::string WithSpacesAs(const std::string& text, const std::string& space) {
    std::string encoded;
    for (char c : text)
        encoded += c == ' ' ? space : std::string(1, c);
    return encoded;
}

std::string ProbePage(const Probe& probe) {
    std::string page = std::string("/test/faces.html?via=") + probe.name + "&text=" + probe.text;
    for (const auto& family : probe.families)
        page += "&family=" + family;
    for (const auto& face : probe.faces)
        page += "&face=" + WithSpacesAs(face, "%20");
    return page;
}

// The report the page must send: each family matched by the one face fontconfig prefers.
std::string ExpectedReport(const Probe& probe) {
    std::string report = std::string("GET /test/echo?via=") + probe.name;
    for (const auto& family : probe.families) {
        const std::string face = PreferredFace(*probe.fallback ? probe.fallback : family);
        EXPECT_NE(std::find(probe.faces.begin(), probe.faces.end(), face), probe.faces.end())
            << probe.name << ": fontconfig prefers " << face << " for " << family
            << ", not one of the candidates";
        report += "&" + family + "=" + WithSpacesAs(face, "+");
    }
    return report;
}

class PageFacesTest : public ClientTest {};

TEST_F(PageFacesTest, ThePagesTextGetsTheFacesTheSessionsConfigurationPrefers) {
    std::vector<std::string> redirects;
    for (const Probe& probe : kProbes)
        redirects.insert(redirects.end(),
                         {"--redirect", std::string(probe.firstPage) + "=" + ProbePage(probe)});
    ASSERT_NO_FATAL_FAILURE(StartPortal(redirects));
    StartClient();
    WaitForMainWindow();
    for (const Probe& probe : kProbes) {
        const std::string prefix = std::string("GET /test/echo?via=") + probe.name + "&";
        std::string report;
        EXPECT_TRUE(WaitUntil([&] {
            for (const auto& request : Requests())
                if (request.starts_with(prefix))
                    report = request;
            return !report.empty();
        }, 20s)) << probe.name << ": no report";
        std::cout << report << "\n";
        EXPECT_EQ(report, ExpectedReport(probe));
    }
    // Only a web process that sees no more of the machine than the sandbox lets in shows the
    // configuration reaches it.
    const std::vector<pid_t> webProcesses = Descendants(client_->Pid(), "WebKitWebProces");
    EXPECT_FALSE(webProcesses.empty());
    for (pid_t pid : webProcesses) {
        EXPECT_NE(fs::read_symlink("/proc/" + std::to_string(pid) + "/ns/mnt"),
                  fs::read_symlink("/proc/self/ns/mnt"))
            << "web process " << pid << " runs without a sandbox";
    }
}

}  // namespace
}  // namespace e2e
