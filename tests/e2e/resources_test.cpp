// Resources on the real client: a link to audio or video plays in the engine's player in the main
// pane, a document, an archive or bare bytes go to the save dialog and arrive whole, a PDF and a
// picture are shown; a page's <video> and <audio> play each format. The files are made here, at
// run time: media with ffmpeg (Debian's builds carry H.264, AAC, VP9, Opus and MP3 encoders,
// which GStreamer's own packages do not all have), zip containers with zip, a PDF and a PNG with
// cairo.
#include <cairo-pdf.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "client_fixture.h"
#include "test_media.h"
#include "tests/support/file_checks.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

constexpr char kTone[] = "sine=frequency=440:duration=12";
// The colours of the PDF's page and of the picture.
constexpr std::uint32_t kPdfColor = 0x33994c;
constexpr std::uint32_t kPngColor = 0x3296c8;

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

void CairoColor(cairo_t* cr, std::uint32_t color) {
    cairo_set_source_rgb(cr, (color >> 16) / 255.0, ((color >> 8) & 0xff) / 255.0,
                         (color & 0xff) / 255.0);
}

// A zip container holding `entries` (name, text), as office documents are.
bool MakeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path source = file.parent_path() / (".src-" + file.filename().string());
    for (const auto& [name, text] : entries) {
        fs::create_directories((source / name).parent_path());
        std::ofstream(source / name) << text;
    }
    std::string names;
    for (const auto& entry : entries)
        names += " '" + entry.first + "'";
    bool made = Run("cd '" + source.string() + "' && zip -q -X -D '" + file.string() + "'" + names);
    fs::remove_all(source);
    return made;
}

// Makes the file `name` in `folder`, of the kind its extension says.
bool MakeFile(const fs::path& folder, const std::string& name) {
    const fs::path file = folder / name;
    const std::string out = " '" + file.string() + "'";
    const std::string ffmpeg = "ffmpeg -v error -nostdin -y ";
    const std::string video = "-f lavfi -i \"" + std::string(kRedGreenVideo) + "\" ";
    const std::string tone = "-f lavfi -i " + std::string(kTone) + " ";
    const std::string extension = file.extension().string();
    if (extension == ".mp4")
        return Run(ffmpeg + video + tone + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "
                   "-movflags +faststart" + out);
    if (extension == ".webm")
        return Run(ffmpeg + video + tone + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 "
                   "-b:v 300k -c:a libopus -shortest" + out);
    if (extension == ".mp3")
        return Run(ffmpeg + tone + "-c:a libmp3lame -b:a 64k" + out);
    if (extension == ".docx")
        return MakeZip(file, {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                              {"word/document.xml", "<w:document>教案</w:document>"}});
    if (extension == ".pptx")
        return MakeZip(file, {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                              {"ppt/presentation.xml", "<p:presentation>课件</p:presentation>"}});
    if (extension == ".zip")
        return MakeZip(file, {{"readme.txt", "资料包\n"}, {"lesson/plan.txt", "第一课\n"}});
    if (extension == ".bin") {
        std::string bytes(70000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + i / 251) % 256);
        std::ofstream(file, std::ios::binary) << bytes;
        return true;
    }
    if (extension == ".pdf") {
        cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 300, 300);
        cairo_t* cr = cairo_create(surface);
        CairoColor(cr, kPdfColor);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        bool made = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return made;
    }
    if (extension == ".png") {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
        cairo_t* cr = cairo_create(surface);
        CairoColor(cr, kPngColor);
        cairo_paint(cr);
        cairo_destroy(cr);
        bool made = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return made;
    }
    return false;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

// The main pane in client units, inside its edges.
constexpr int kPaneLeft = 6, kPaneTop = 160, kPaneRight = 684, kPaneBottom = 590;
// The middle of the main pane, where the engine's player centres a video's picture, and a
// point on the test page's link, which fills the top of the page.
constexpr int kPaneMiddleX = 362, kPaneMiddleY = 392;
constexpr int kLinkX = 300, kLinkY = 250;
constexpr int kPlayX = 300, kPlayY = 200;  // the media page's button, at the top
const std::string kTestFilesSection = "/chuzhong/personal/basic.aspx";  // b5
constexpr int kSectionX = 524, kSectionY = 68;

class ResourcesTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        char scratch[] = "/tmp/tandrel-resources-XXXXXX";
        ASSERT_TRUE(mkdtemp(scratch));
        scratch_ = scratch;
        fs::create_directories(Files());
        fs::create_directories(Home() / "saved");
    }
    void TearDown() override {
        ClientTest::TearDown();
        fs::remove_all(scratch_);
    }

    fs::path Files() const { return scratch_ / "files"; }
    fs::path Home() const { return scratch_ / "home"; }

    // The portal serving the test's files, with `page` in place of the section b5, and the
    // client with a home of its own, up to its first pages.
    void Start(const std::string& page) {
        StartPortal({"--files", Files().string(), "--redirect", kTestFilesSection + "=" + page});
        if (HasFatalFailure())
            return;
        StartClient({}, {"HOME=" + Home().string()});
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
    }

    Screenshot CapturePane() const {
        return x_.Capture(ScreenX(kPaneLeft), ScreenY(kPaneTop),
                          ScreenX(kPaneRight) - ScreenX(kPaneLeft),
                          ScreenY(kPaneBottom) - ScreenY(kPaneTop));
    }

    // How many pixels of the main pane are within a few steps of `color`.
    int PanePixelsNear(std::uint32_t color) const {
        Screenshot shot = CapturePane();
        return int(std::count_if(shot.pixels.begin(), shot.pixels.end(),
                                 [&](std::uint32_t p) { return Near(p, color, 6); }));
    }

    // The status line, as pixels.
    std::vector<std::uint32_t> StatusLine() const {
        return x_.Capture(ScreenX(8), ScreenY(646), 300, 17).pixels;
    }

    bool WaitForWindow(const std::string& title, bool shown = true) {
        return WaitUntil([&] { return Shows(title) == shown; }, 10s);
    }

    fs::path scratch_;
};

// The player's position: the middle of the white knob on its time line, the only white in a pane
// that shows the player (its buttons and times are grey); none when the pane shows no such knob.
std::optional<double> KnobX(const Screenshot& shot) {
    long sum = 0, count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (Near(shot.pixels[y * shot.width + x], 0xffffff, 12)) {
                sum += x;
                ++count;
            }
    if (count < 10 || count > 200)
        return std::nullopt;
    return double(sum) / double(count);
}

enum class Outcome {
    kVideoPlays,  // the engine's player shows the picture, which changes as time goes on
    kAudioPlays,  // the engine's player's knob moves along its time line
    kSaved,       // the save dialog; the file arrives whole where the user said
    kShown,       // the engine shows it in the pane: pixels of its colour
};

struct LinkCase {
    const char* label;
    const char* file;
    const char* page;  // the page with the link to it
    Outcome outcome;
    std::uint32_t color = 0;  // kShown
};

const LinkCase kLinkCases[] = {
    {"WebM", "clip.webm", "/test/file_link.html?name=clip.webm", Outcome::kVideoPlays},
    {"MP4", "clip.mp4", "/test/file_link.html?name=clip.mp4", Outcome::kVideoPlays},
    {"MP3", "clip.mp3", "/test/file_link.html?name=clip.mp3", Outcome::kAudioPlays},
    {"Docx", "lesson.docx", "/test/file_link.html?name=lesson.docx", Outcome::kSaved},
    {"Pptx", "slides.pptx", "/test/file_link.html?name=slides.pptx", Outcome::kSaved},
    {"Zip", "bundle.zip", "/test/file_link.html?name=bundle.zip", Outcome::kSaved},
    {"OctetStream", "data.bin", "/test/file_link.html?name=data.bin", Outcome::kSaved},
    // A link in a frame is followed in the frame, under the same rules.
    {"DocxInAFrame", "lesson.docx", "/test/file_link_frame.html?name=lesson.docx",
     Outcome::kSaved},
    // What the server sends as an attachment is saved, even of a type the engine shows.
    {"PdfAsAttachment", "page.pdf", "/test/file_link.html?name=page.pdf&attachment",
     Outcome::kSaved},
    {"Pdf", "page.pdf", "/test/file_link.html?name=page.pdf", Outcome::kShown, kPdfColor},
    {"Png", "picture.png", "/test/file_link.html?name=picture.png", Outcome::kShown, kPngColor},
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.page;
}

class ResourceLinkTest : public ResourcesTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ResourceLinkTest, AClickedLinkPlaysSavesOrShowsTheFile) {
    const LinkCase& c = GetParam();
    ASSERT_TRUE(MakeFile(Files(), c.file)) << c.file;
    ASSERT_NO_FATAL_FAILURE(Start(c.page));
    const std::string page = c.page;
    const bool framed = page.starts_with("/test/file_link_frame.html");
    ClickAt(kSectionX, kSectionY);
    ASSERT_TRUE(WaitForLoad(page)) << page;
    if (framed) {
        ASSERT_TRUE(WaitForLoad(std::string("/test/file_link.html?name=") + c.file));
    }
    WaitForQuiet(800ms);
    const auto completed = StatusLine();
    const std::string served = "GET /test/files/" + std::string(c.file) +
                               (page.ends_with("&attachment") ? "?attachment" : "");

    ClickAt(kLinkX, kLinkY);
    const auto clicked = Clock::now();
    ASSERT_TRUE(WaitForRequest(served)) << "the link was not followed";
    switch (c.outcome) {
    case Outcome::kVideoPlays: {
        // Red and green in turn in the middle of the picture: it is decoded, and goes on.
        std::vector<char> seen;
        WaitUntil([&] {
            std::uint32_t p = x_.Capture(ScreenX(kPaneMiddleX), ScreenY(kPaneMiddleY), 1, 1)
                                  .pixels[0];
            char colour = Near(p, 0xff0000, 60) ? 'r' : Near(p, 0x00ff00, 60) ? 'g' : '-';
            if (colour != '-' && (seen.empty() || seen.back() != colour))
                seen.push_back(colour);
            return seen.size() >= 3;
        }, 20s);
        EXPECT_GE(seen.size(), 3u) << "the picture's colours in turn: "
                                   << std::string(seen.begin(), seen.end());
        std::cout << "the picture's colours in turn: " << std::string(seen.begin(), seen.end())
                  << "\n";
        break;
    }
    case Outcome::kAudioPlays: {
        std::optional<double> first, last;
        WaitUntil([&] {
            last = KnobX(CapturePane());
            if (!first)
                first = last;
            return first && last && *last >= *first + 30;
        }, 20s);
        ASSERT_TRUE(first.has_value()) << "no player's knob in the pane";
        EXPECT_TRUE(last && *last >= *first + 30)
            << "the knob stayed near " << *first << " px: the time does not advance";
        std::cout << "the knob moved from " << *first << " to " << last.value_or(0) << " px\n";
        break;
    }
    case Outcome::kSaved: {
        ASSERT_TRUE(WaitForWindow("保存文件")) << "no save dialog";
        const fs::path chosen = Home() / "saved" / c.file;
        x_.Chord({"Control_L"}, "a");
        x_.Type(chosen.string());
        x_.Key("Return");
        const std::string bytes = ReadFile(Files() / c.file);
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(chosen) == bytes; }, 10s))
            << ReadFile(chosen).size() << " of " << bytes.size() << " bytes arrived";
        ASSERT_TRUE(WaitForWindow("下载")) << "no progress window";
        x_.Key("Escape");
        ASSERT_TRUE(WaitForWindow("下载", false));
        // The pane is back where it was: its page, the status line done loading. (A link in a
        // frame sets the status line with no load of the pane's to end it, whatever it leads
        // to; and a frame's text is not the page's to copy.)
        std::string text = MainPaneText();
        if (!framed) {
            EXPECT_TRUE(WaitUntil([&] { return StatusLine() == completed; }, 5s))
                << "the status line did not come back to its completed text";
            EXPECT_NE(text.find(c.file), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("页面没能打开"), std::string::npos) << text;
        break;
    }
    case Outcome::kShown:
        EXPECT_TRUE(WaitUntil([&] { return PanePixelsNear(c.color) > 20000; }, 10s))
            << "not shown in the pane: " << PanePixelsNear(c.color) << " pixels of its colour";
        EXPECT_FALSE(Shows("保存文件")) << "offered as a download";
        break;
    }
    std::cout << c.label << ": done " << std::chrono::duration<double>(Clock::now() - clicked).count()
              << " s after the click\n";
    // Whatever the engine does with the file, the pane's load is over.
    if (c.outcome != Outcome::kSaved) {
        EXPECT_TRUE(WaitUntil([&] { return StatusLine() == completed; }, 5s))
            << "the status line did not come back to its completed text";
    }
    EXPECT_EQ(ClientWindows().size(), 1u) << "a window is left";
}

INSTANTIATE_TEST_SUITE_P(, ResourceLinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct MediaCase {
    const char* label;
    const char* file;
    const char* kind;  // the element
    const char* type;  // asked of canPlayType, percent-encoded
};

const MediaCase kMediaCases[] = {
    {"MP4", "clip.mp4", "video", "video%2Fmp4%3B%20codecs%3D%22avc1.64000D%2C%20mp4a.40.2%22"},
    {"WebM", "clip.webm", "video", "video%2Fwebm%3B%20codecs%3D%22vp9%2C%20opus%22"},
    {"MP3", "clip.mp3", "audio", "audio%2Fmpeg"},
};

void PrintTo(const MediaCase& c, std::ostream* out) {
    *out << c.kind << " " << c.file;
}

class MediaElementTest : public ResourcesTest, public ::testing::WithParamInterface<MediaCase> {};

// The page's element reports, once it has played past a second, or on an error.
TEST_P(MediaElementTest, APagesElementPlaysTheFormat) {
    const MediaCase& c = GetParam();
    ASSERT_TRUE(MakeFile(Files(), c.file)) << c.file;
    ASSERT_NO_FATAL_FAILURE(Start(std::string("/test/media.html?kind=") + c.kind +
                                  "&name=" + c.file + "&type=" + c.type));
    ClickAt(kSectionX, kSectionY);
    ASSERT_TRUE(WaitForRequest(std::string("GET /test/files/") + c.file)) << "no page";
    WaitForQuiet(800ms);
    ClickAt(kPlayX, kPlayY);
    const std::string reportStart = "GET /test/echo?via=media-";
    const std::string name = std::string("&name=") + c.file + "&";
    std::string report;
    WaitUntil([&] {
        for (const std::string& request : Requests())
            if (request.starts_with(reportStart) && request.find(name) != std::string::npos)
                report = request;
        return !report.empty();
    }, 30s);
    if (report.empty()) {
        std::string asked;
        for (const std::string& request : RequestsAndLoads())
            asked += "\n  " + request;
        FAIL() << "the page did not report; the portal was asked for:" << asked;
    }
    std::cout << "the page reported: " << report << "\n";
    EXPECT_TRUE(report.starts_with(reportStart + "played")) << report;
    EXPECT_EQ(report.find("&can_play=&"), std::string::npos) << "canPlayType is empty: " << report;
}

INSTANTIATE_TEST_SUITE_P(, MediaElementTest, ::testing::ValuesIn(kMediaCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace e2e
