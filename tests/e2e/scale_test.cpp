// The window at a GDK scale of 2 and at a font resolution of 144 dpi (two routes to it): its
// size, its skin drawn from the right pictures, every zone answering at its scaled place, the
// labels' lines whole and the pages zoomed as the window is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "toolkit/jpeg/errors.h"

namespace e2e {
namespace {

const std::string kSkinDir = TANDREL_SKIN_DIR;

// The layout's client size and border band, in units.
constexpr int kClientWidth = 929;
constexpr int kClientHeight = 681;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, as the screenshots hold them

    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Decodes a committed skin picture with libjpeg's defaults, as the client does.
Picture Load(const std::string& file) {
    std::ifstream in(kSkinDir + "/" + file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Picture picture;
    std::vector<unsigned char> row;
    jpeg::ErrorManager errors;
    jpeg_decompress_struct info{};
    const bool decoded = jpeg::Run(info, errors, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        picture.width = int(info.output_width);
        picture.height = int(info.output_height);
        row.resize(std::size_t(picture.width) * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(std::uint32_t(row[3 * x]) << 16 |
                                         std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2]);
        }
        jpeg_finish_decompress(&info);
    });
    EXPECT_TRUE(decoded) << file << ": " << errors.message;
    return picture;
}

// The mean of a picture over a rectangle of its own pixels with fractional edges: what a good
// filter gives for one screen pixel when the picture is drawn at another scale.
double AreaMean(const Picture& p, double x0, double y0, double x1, double y1, int shift) {
    double sum = 0, area = 0;
    for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y) {
        const double h = std::min(y1, y + 1.0) - std::max(y0, double(y));
        for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
            const double w = std::min(x1, x + 1.0) - std::max(x0, double(x));
            const int cx = std::clamp(x, 0, p.width - 1), cy = std::clamp(y, 0, p.height - 1);
            sum += w * h * ((p.At(cx, cy) >> shift) & 0xFF);
            area += w * h;
        }
    }
    return sum / area;
}

// How far the screen's pixels of a rectangle of units lie from a picture drawn there at the
// window's scale: the mean over pixels and channels, each pixel compared with the picture's
// area under it (at `pictureScale` pixels to a unit).
double MeanDistance(const Screenshot& shot, int originX, int originY, double scale,
                    const Picture& picture, int pictureScale, int left, int top, int right,
                    int bottom) {
    double total = 0;
    int count = 0;
    const int x0 = int(std::ceil(left * scale)), x1 = int(std::floor((right + 1) * scale));
    const int y0 = int(std::ceil(top * scale)), y1 = int(std::floor((bottom + 1) * scale));
    const double k = pictureScale / scale;
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const std::uint32_t pixel = shot.At(originX + px, originY + py);
            for (int shift : {16, 8, 0}) {
                const double expected = AreaMean(picture, px * k, py * k, (px + 1) * k,
                                                 (py + 1) * k, shift);
                total += std::abs(expected - double((pixel >> shift) & 0xFF));
                ++count;
            }
        }
    }
    return total / count;
}

struct ScaleCase {
    const char* name;
    std::vector<std::string> environment;  // given to the client
    const char* resources;                 // the server's resource database, or none
    int gdkScale;                          // GDK's own window scale
    double dpiScale;                       // the font resolution over 96
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleTest : public ClientTest, public testing::WithParamInterface<ScaleCase> {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        const ScaleCase& c = GetParam();
        // The toolkit's and GDK's scales multiply; a border band of one unit is whole pixels.
        scale_ = c.gdkScale * c.dpiScale;
        border_ = c.gdkScale * int(std::lround(c.dpiScale));
        if (c.resources)
            x_.SetResources(c.resources);
        ASSERT_NO_FATAL_FAILURE(StartPortal());
        StartClient({}, c.environment);
        ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
        HoverAt(450, -1);  // on the border band, away from every zone and pane
    }

    int Pixels(int units) const {
        const ScaleCase& c = GetParam();
        return c.gdkScale * int(std::lround(units * c.dpiScale));
    }
    // Where the client area's pixels start on the screen.
    int ClientLeft() const { return window_.x + border_; }
    int ClientTop() const { return window_.y + border_; }
};

TEST_P(ScaleTest, TheWindowIsScaledAsAWhole) {
    EXPECT_EQ(window_.width, Pixels(kClientWidth) + 2 * border_);
    EXPECT_EQ(window_.height, Pixels(kClientHeight) + 2 * border_);
    // Centred in GDK's pixels, which are gdkScale of the screen's each.
    const int slack = GetParam().gdkScale;
    EXPECT_NEAR(window_.x, (x_.ScreenWidth() - window_.width) / 2, slack) << "centred";
    EXPECT_NEAR(window_.y, (x_.ScreenHeight() - window_.height) / 2, slack) << "centred";
}

// The title strip with its tiles, the navigation bar's ends and the footer's logo: drawn from
// the 2× pictures, at 2× pixel for pixel, at 1.5 scaled down from them, never scaled up from
// the 1× ones.
TEST_P(ScaleTest, TheSkinIsDrawnFromTheDoublePictures) {
    const Picture single = Load("main.jpg"), twice = Load("main@2x.jpg");
    ASSERT_EQ(twice.width, 2 * single.width);
    const Screenshot shot = CaptureWindow();
    struct Region {
        const char* what;
        int left, top, right, bottom;  // units, both ends included
    };
    const Region regions[] = {
        {"title strip and tiles", 0, 0, 870, 113},
        {"home, back and forward", 0, 116, 140, 147},
        {"footer logo and title", 760, 636, 927, 676},
    };
    for (const Region& r : regions) {
        const double fromDouble = MeanDistance(shot, ClientLeft(), ClientTop(), scale_, twice, 2,
                                               r.left, r.top, r.right, r.bottom);
        const double fromSingle = MeanDistance(shot, ClientLeft(), ClientTop(), scale_, single,
                                               1, r.left, r.top, r.right, r.bottom);
        if (scale_ == 2) {
            EXPECT_EQ(fromDouble, 0.0) << r.what << ": the 2× picture pixel for pixel";
        } else {
            EXPECT_LT(fromDouble, 2.5) << r.what;
        }
        EXPECT_GT(fromSingle, fromDouble + 1.0) << r.what << ": closer to the 1× scaled up";
    }
}

// Each zone at its scaled place: the eight tiles and home open their pages, refresh asks for
// the page again, the side panel closes and reopens, minimise hides the window and close
// ends the program.
TEST_P(ScaleTest, EveryZoneAnswersAtItsScaledPlace) {
    std::vector<ZoneClick> zones = kSectionZoneClicks;
    zones.push_back({"home", 24, 133, {"GET /chuzhong/personal/main.aspx"}});
    zones.push_back({"refresh", 702, 132, {"GET /chuzhong/personal/main.aspx"}});
    for (const ZoneClick& zone : zones)
        ExpectClickRequests(zone);

    // The side panel's page shows at a spot of it until its close tab is clicked; the reopen
    // zone brings it back.
    HoverAt(450, -1);
    auto sidePanel = [&] { return x_.Capture(ScreenX(740), ScreenY(260), 150, 120).pixels; };
    const auto shown = sidePanel();
    ClickAt(910, 165);
    EXPECT_TRUE(WaitUntil([&] { return sidePanel() != shown; }, 3s)) << "close tab";
    ClickAt(905, 132);
    HoverAt(450, -1);
    EXPECT_TRUE(WaitUntil([&] { return sidePanel() == shown; }, 3s)) << "reopen zone";

    ClickAt(888, 12);
    EXPECT_TRUE(WaitUntil([&] { return !x_.Describe(window_.id).viewable; }, 5s)) << "minimise";
    x_.RequestActivate(window_.id);
    ASSERT_TRUE(WaitUntil([&] { return x_.Describe(window_.id).viewable; }, 5s));
    RefreshWindow();
    ClickAt(913, 11);
    EXPECT_EQ(client_->Wait(10s), std::optional<int>(0)) << "close";
}

// The position label and the status line keep their whole lines: every row of ink of the
// drawn text lies inside the label's place on the screen, with clear rows above and below.
TEST_P(ScaleTest, TheLabelsLinesAreWhole) {
    // The position label shows the hovered tile's name, dark on the box's white.
    HoverAt(180, 68);
    Screenshot shot;
    ASSERT_TRUE(WaitUntil([&] {
        shot = CaptureWindow();
        for (int x = ScreenX(280); x < ScreenX(340); ++x)
            if (ColorDistance(shot.At(x, ScreenY(131)), 0xFFFFFF) > 120)
                return true;
        return false;
    }, 5s)) << "the position label shows no text";
    struct Label {
        const char* what;
        int left, top, width, height;  // the label's place in units
        std::uint32_t ground;          // what lies beneath its text
    };
    const Label labels[] = {
        {"status line", 8, 646, 697, 17, 0},
        {"position label", 280, 125, 377, 13, 0xFFFFFF},
    };
    for (const Label& l : labels) {
        // The rows from two units above to two units below the label, their ink against the
        // ground at the label's left end.
        const int x0 = ClientLeft() + int(std::ceil(l.left * scale_));
        const int x1 = ClientLeft() + int(std::floor((l.left + l.width) * scale_));
        const int top = ClientTop() + int(std::floor((l.top - 2) * scale_));
        const int bottom = ClientTop() + int(std::ceil((l.top + l.height + 2) * scale_));
        std::vector<int> ink;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t ground = l.ground ? l.ground : shot.At(x1 + 4, y);
            int count = 0;
            for (int x = x0; x < x1; ++x)
                count += ColorDistance(shot.At(x, y), ground) > 60;
            if (count > 0)
                ink.push_back(y);
        }
        ASSERT_FALSE(ink.empty()) << l.what << ": no text";
        const int labelTop = ClientTop() + int(std::floor(l.top * scale_));
        const int labelBottom = ClientTop() + int(std::ceil((l.top + l.height + 1) * scale_));
        EXPECT_GT(ink.front(), labelTop) << l.what << ": the line's top is cut";
        EXPECT_LT(ink.back(), labelBottom - 1) << l.what << ": the line's bottom is cut";
        // The glyphs' height is the font's at the window's scale: more than 8 units of ink.
        EXPECT_GE(ink.back() - ink.front() + 1, int(8 * scale_)) << l.what;
    }
}

// The start page's header (a band of the page's blue, 10 CSS pixels of padding around a line
// of text) is as many times taller than at scale 1 as the window is: the page is zoomed as a
// whole, once, by the window's scale, neither its text alone nor twice.
TEST_P(ScaleTest, ThePagesZoomAsTheWindowDoes) {
    constexpr std::uint32_t kPageHeader = 0x2B6CB0;
    // The rows of the header's blue down the start page at unit x = 300, in screen pixels.
    auto headerRows = [&] {
        const Screenshot shot = CaptureWindow();
        int rows = 0;
        for (int y = ScreenY(150); y < ScreenY(260); ++y)
            rows += ColorDistance(shot.At(ScreenX(300), y), kPageHeader) <= 24;
        return rows;
    };
    WaitForQuiet(1000ms);  // the start page painted at its zoom, which its load does not wait for
    const int scaled = headerRows();

    client_.reset();
    portal_.reset();
    x_.SetResources("");
    scale_ = 1;
    border_ = 1;
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    StartClient();
    WaitForMainWindow();
    ASSERT_TRUE(WaitForRequest("GET /company/client/res_right.aspx", 20s));
    WaitForQuiet(1000ms);
    HoverAt(450, -1);
    const int single = headerRows();
    ASSERT_GT(single, 20);
    EXPECT_NEAR(double(scaled) / single, GetParam().gdkScale * GetParam().dpiScale, 0.06)
        << scaled << " rows of header against " << single << " at scale 1";
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaleTest,
    testing::Values(
        // name         client environment       server resources     GDK  DPI
        ScaleCase{"GdkScale2", {"GDK_SCALE=2"}, nullptr, 2, 1.0},
        ScaleCase{"GdkDpiScale150", {"GDK_DPI_SCALE=1.5"}, nullptr, 1, 1.5},
        ScaleCase{"XftDpi144", {}, "Xft.dpi:\t144\n", 1, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
