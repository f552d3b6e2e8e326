// Checks the committed skin pictures: format, where the drawn elements lie, and that the
// generator reproduces them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/skin/temp_dir.h"
#include "toolkit/jpeg/errors.h"

namespace {

const std::filesystem::path kSkinDir = SKIN_DIR;
const std::string kGenerator = SKIN_GENERATOR;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Rgb {
    int r, g, b;
};

// A decoded picture with what its headers say.
struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = true;
    bool hasExif = false;
    std::vector<unsigned char> rgb;

    Rgb At(int x, int y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

bool IsExif(const jpeg_saved_marker_ptr marker) {
    static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    static const unsigned char kLittle[] = {'I', 'I', 42, 0};
    static const unsigned char kBig[] = {'M', 'M', 0, 42};
    return marker->marker == JPEG_APP0 + 1 && marker->data_length >= 14 &&
           std::memcmp(marker->data, kExif, 6) == 0 &&
           (std::memcmp(marker->data + 6, kLittle, 4) == 0 ||
            std::memcmp(marker->data + 6, kBig, 4) == 0);
}

// Decodes `bytes` into `out`; false with libjpeg's message in `message` when it cannot.
bool Decode(const std::string& bytes, Decoded* out, std::string* message) {
    jpeg::ErrorManager errors;
    jpeg_decompress_struct info{};
    // The rows go into out->rgb, which lives outside the steps (a jump back skips them).
    const bool decoded = jpeg::Run(info, errors, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
        jpeg_read_header(&info, TRUE);
        out->width = int(info.image_width);
        out->height = int(info.image_height);
        out->components = info.num_components;
        out->progressive = info.progressive_mode;
        for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
            out->hasExif = out->hasExif || IsExif(m);
        }
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        out->rgb.resize(std::size_t(info.output_width) * info.output_height * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row =
                out->rgb.data() + std::size_t(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    });
    if (!decoded) {
        *message = errors.message;
    }
    return decoded;
}

Decoded Load(const char* file) {
    Decoded decoded;
    std::string message;
    const std::string bytes = ReadFile(kSkinDir / file);
    EXPECT_FALSE(bytes.empty()) << file << " is missing or empty";
    EXPECT_TRUE(Decode(bytes, &decoded, &message)) << file << ": " << message;
    return decoded;
}

// The frame markers (SOF0 to SOF15, without DHT, JPG and DAC) before the first scan.
std::vector<int> FrameMarkers(const std::string& bytes) {
    std::vector<int> frames;
    std::size_t i = 2;  // after SOI
    while (i + 4 <= bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xff) {
        const int marker = static_cast<unsigned char>(bytes[i + 1]);
        if (marker == 0xda) {  // SOS: image data follows
            break;
        }
        const bool notAFrame = marker == 0xc4 || marker == 0xc8 || marker == 0xcc;
        if (marker >= 0xc0 && marker <= 0xcf && !notAFrame) {
            frames.push_back(marker);
        }
        const std::size_t length = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                   static_cast<unsigned char>(bytes[i + 3]);
        i += 2 + length;
    }
    return frames;
}

// --- Format ---------------------------------------------------------------------------------

struct FormatCase {
    const char* file;
    int width, height;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

class SkinPictureFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(SkinPictureFormat, IsBaselineJpegWithExifAtItsSize) {
    const FormatCase& c = GetParam();
    const Decoded picture = Load(c.file);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.components, 3);
    EXPECT_FALSE(picture.progressive);
    EXPECT_TRUE(picture.hasExif) << "no Exif APP1 segment with a TIFF header";
    EXPECT_EQ(FrameMarkers(ReadFile(kSkinDir / c.file)), std::vector<int>{0xc0})
        << "expected exactly one baseline (SOF0) frame";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SkinPictureFormat,
    testing::Values(
        // file                 width height
        FormatCase{"main.jpg", 928, 678},
        FormatCase{"right.jpg", 208, 479},
        FormatCase{"show_zhuangbei.jpg", 42, 23},
        FormatCase{"icon.jpg", 256, 256}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// --- Drawn elements -------------------------------------------------------------------------

// What a region of a picture must hold.
enum class Expect {
    kMeanNear,    // the mean colour is within `tolerance` of `colour` on each channel
    kSomeNear,    // at least `count` pixels are within `tolerance` of `colour`
    kNoneNear,    // no pixel is within `tolerance` of `colour`
    kAllAtLeast,  // every channel of every pixel is at least `tolerance` (plain and light)
    kBlue,        // every pixel's blue exceeds its red by at least `tolerance`
};

struct Box {
    int left, top, right, bottom;  // both ends included
};

struct RegionCase {
    const char* file;
    const char* what;
    Box box;
    Expect expect;
    Rgb colour;
    int tolerance;
    int count;
};

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kAny{0, 0, 0};
constexpr Rgb kDarkLine{10, 47, 92};
constexpr Rgb kBarGrey{237, 240, 243};
constexpr Rgb kTeal{0, 128, 128};

const RegionCase kRegionCases[] = {
    // file, what, region, expectation, colour, tolerance, count
    {"main.jpg", "dark line on top", {0, 0, 927, 0}, Expect::kMeanNear, kDarkLine, 20, 0},
    {"main.jpg", "blue title strip", {250, 2, 860, 23}, Expect::kBlue, kAny, 100, 0},
    {"main.jpg", "blue strip under the tiles", {0, 108, 927, 113}, Expect::kBlue, kAny, 60, 0},
    {"main.jpg", "product name in white", {8, 3, 160, 22}, Expect::kSomeNear, kWhite, 25, 150},
    {"main.jpg", "close cross in white", {907, 7, 917, 16}, Expect::kSomeNear, kWhite, 30, 30},
    {"main.jpg", "close cross centre", {911, 11, 913, 12}, Expect::kMeanNear, kWhite, 30, 0},
    {"main.jpg", "close zone beside the cross", {919, 3, 922, 20}, Expect::kBlue, kAny, 90, 0},
    {"main.jpg", "close zone above the cross", {904, 3, 922, 5}, Expect::kBlue, kAny, 90, 0},
    {"main.jpg", "minimise bar solid white", {884, 11, 894, 13}, Expect::kAllAtLeast, kAny, 215, 0},
    {"main.jpg", "above the minimise bar", {880, 5, 897, 9}, Expect::kBlue, kAny, 90, 0},
    {"main.jpg", "below the minimise bar", {880, 15, 897, 20}, Expect::kBlue, kAny, 90, 0},
    {"main.jpg", "no white between tiles 1 and 2", {104, 27, 142, 104}, Expect::kNoneNear, kWhite, 60, 0},
    {"main.jpg", "no white between tiles 7 and 8", {794, 27, 830, 104}, Expect::kNoneNear, kWhite, 60, 0},
    {"main.jpg", "dark line under the strip", {0, 114, 927, 114}, Expect::kMeanNear, kDarkLine, 20, 0},
    {"main.jpg", "light grey navigation bar", {740, 117, 880, 147}, Expect::kMeanNear, kBarGrey, 12, 0},
    {"main.jpg", "blue home house", {15, 122, 35, 143}, Expect::kSomeNear, Rgb{50, 130, 220}, 50, 80},
    {"main.jpg", "nothing left of the house", {2, 117, 13, 147}, Expect::kAllAtLeast, kAny, 215, 0},
    {"main.jpg", "dark column of the first separator", {47, 121, 47, 142}, Expect::kMeanNear, Rgb{180, 188, 198}, 15, 0},
    {"main.jpg", "light column of the first separator", {48, 121, 48, 142}, Expect::kAllAtLeast, kAny, 240, 0},
    {"main.jpg", "second separator", {98, 121, 98, 142}, Expect::kMeanNear, Rgb{180, 188, 198}, 15, 0},
    {"main.jpg", "grey back arrow", {63, 122, 82, 142}, Expect::kSomeNear, Rgb{120, 130, 140}, 35, 80},
    {"main.jpg", "grey forward arrow", {113, 122, 131, 142}, Expect::kSomeNear, Rgb{120, 130, 140}, 35, 80},
    {"main.jpg", "position box border on top", {160, 119, 700, 119}, Expect::kMeanNear, Rgb{142, 162, 183}, 20, 0},
    {"main.jpg", "position box divider", {682, 122, 682, 141}, Expect::kMeanNear, Rgb{195, 205, 216}, 20, 0},
    {"main.jpg", "yellow folder icon", {150, 121, 182, 142}, Expect::kSomeNear, Rgb{240, 190, 60}, 45, 60},
    {"main.jpg", "small arrow before the words", {184, 129, 186, 135}, Expect::kSomeNear, Rgb{111, 126, 142}, 50, 4},
    {"main.jpg", "the words 当前位置", {198, 125, 240, 138}, Expect::kSomeNear, Rgb{59, 77, 96}, 60, 60},
    {"main.jpg", "small arrow after the words", {262, 129, 264, 135}, Expect::kSomeNear, Rgb{111, 126, 142}, 50, 4},
    {"main.jpg", "plain light ground of the position label", {280, 125, 657, 138}, Expect::kAllAtLeast, kAny, 245, 0},
    {"main.jpg", "drop arrow", {668, 130, 673, 133}, Expect::kSomeNear, Rgb{79, 94, 110}, 50, 6},
    {"main.jpg", "green refresh mark", {691, 125, 709, 139}, Expect::kSomeNear, Rgb{50, 160, 80}, 50, 40},
    {"main.jpg", "plain bar under the reopen button", {886, 116, 925, 147}, Expect::kAllAtLeast, kAny, 215, 0},
    {"main.jpg", "grey line under the bar", {0, 149, 927, 149}, Expect::kMeanNear, Rgb{167, 177, 188}, 15, 0},
    {"main.jpg", "white content area", {0, 150, 927, 631}, Expect::kMeanNear, kWhite, 1, 0},
    {"main.jpg", "content area white throughout", {0, 151, 927, 630}, Expect::kAllAtLeast, kAny, 248, 0},
    {"main.jpg", "separator above the footer", {0, 632, 927, 632}, Expect::kMeanNear, Rgb{183, 194, 205}, 15, 0},
    {"main.jpg", "plain light ground of the status line", {8, 646, 704, 662}, Expect::kAllAtLeast, kAny, 225, 0},
    {"main.jpg", "orange logo square", {784, 645, 803, 663}, Expect::kSomeNear, Rgb{245, 135, 30}, 40, 120},
    {"main.jpg", "nothing orange left of the logo", {760, 640, 782, 668}, Expect::kNoneNear, Rgb{245, 135, 30}, 60, 0},
    {"main.jpg", "dark teal title right of the logo", {806, 643, 927, 666}, Expect::kSomeNear, Rgb{13, 92, 92}, 40, 60},
    {"main.jpg", "bottom line", {0, 677, 927, 677}, Expect::kMeanNear, Rgb{61, 86, 112}, 20, 0},

    {"right.jpg", "light header", {2, 0, 16, 49}, Expect::kAllAtLeast, kAny, 225, 0},
    {"right.jpg", "red gift box", {19, 0, 55, 49}, Expect::kSomeNear, Rgb{220, 55, 60}, 50, 150},
    {"right.jpg", "orange-red title", {66, 0, 177, 49}, Expect::kSomeNear, Rgb{232, 80, 26}, 40, 200},
    {"right.jpg", "close tab, left of the cross", {180, 2, 182, 21}, Expect::kBlue, kAny, 90, 0},
    {"right.jpg", "white cross on the tab", {183, 2, 199, 22}, Expect::kSomeNear, kWhite, 30, 15},
    {"right.jpg", "light line above the teal one", {2, 50, 207, 50}, Expect::kAllAtLeast, kAny, 225, 0},
    {"right.jpg", "teal line", {2, 51, 207, 51}, Expect::kMeanNear, kTeal, 12, 0},
    {"right.jpg", "light line below the teal one", {2, 52, 207, 52}, Expect::kAllAtLeast, kAny, 215, 0},
    {"right.jpg", "white below", {3, 56, 207, 478}, Expect::kAllAtLeast, kAny, 250, 0},
    {"right.jpg", "outer grey border column", {0, 0, 0, 478}, Expect::kMeanNear, Rgb{158, 169, 180}, 15, 0},
    {"right.jpg", "inner grey border column", {1, 0, 1, 478}, Expect::kMeanNear, Rgb{201, 209, 217}, 15, 0},

    {"show_zhuangbei.jpg", "grey list icon", {0, 0, 41, 22}, Expect::kSomeNear, Rgb{120, 130, 140}, 35, 40},

    {"icon.jpg", "red spine", {0, 0, 255, 255}, Expect::kSomeNear, Rgb{217, 64, 58}, 40, 500},
    {"icon.jpg", "green spine", {0, 0, 255, 255}, Expect::kSomeNear, Rgb{55, 154, 90}, 40, 500},
    {"icon.jpg", "wooden shelf", {8, 205, 247, 221}, Expect::kSomeNear, Rgb{178, 122, 65}, 40, 800},
};

// What a region holds, measured against one colour.
struct RegionStats {
    Rgb mean;
    int nearColour;  // pixels within the tolerance of the colour
    Rgb darkest;     // the pixel with the lowest channel
    int leastBlue;   // the lowest blue − red
    Box nearBounds;  // where the pixels near the colour lie
};

RegionStats Measure(const Decoded& picture, Box box, Rgb colour, int tolerance) {
    double sum[3] = {};
    int pixels = 0;
    RegionStats stats{{}, 0, {255, 255, 255}, 255, {box.right, box.bottom, box.left, box.top}};
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const Rgb p = picture.At(x, y);
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
            ++pixels;
            if (Near(p, colour, tolerance)) {
                ++stats.nearColour;
                stats.nearBounds = {std::min(stats.nearBounds.left, x),
                                    std::min(stats.nearBounds.top, y),
                                    std::max(stats.nearBounds.right, x),
                                    std::max(stats.nearBounds.bottom, y)};
            }
            if (std::min({p.r, p.g, p.b}) < std::min({stats.darkest.r, stats.darkest.g,
                                                       stats.darkest.b})) {
                stats.darkest = p;
            }
            stats.leastBlue = std::min(stats.leastBlue, p.b - p.r);
        }
    }
    stats.mean = {int(std::lround(sum[0] / pixels)), int(std::lround(sum[1] / pixels)),
                  int(std::lround(sum[2] / pixels))};
    return stats;
}

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.file << ": " << c.what; }

class SkinPictureRegion : public testing::TestWithParam<RegionCase> {};

TEST_P(SkinPictureRegion, HoldsItsDrawnElement) {
    const RegionCase& c = GetParam();
    const Decoded picture = Load(c.file);
    ASSERT_LE(c.box.right, picture.width - 1);
    ASSERT_LE(c.box.bottom, picture.height - 1);
    const RegionStats stats = Measure(picture, c.box, c.colour, c.tolerance);
    const Rgb mean = stats.mean, worst = stats.darkest;
    const int near = stats.nearColour, worstBlue = stats.leastBlue;
    switch (c.expect) {
    case Expect::kMeanNear:
        EXPECT_TRUE(Near(mean, c.colour, c.tolerance))
            << "mean " << Describe(mean) << ", expected " << Describe(c.colour);
        break;
    case Expect::kSomeNear:
        EXPECT_GE(near, c.count) << "pixels near " << Describe(c.colour);
        break;
    case Expect::kNoneNear:
        EXPECT_EQ(near, 0) << "pixels near " << Describe(c.colour);
        break;
    case Expect::kAllAtLeast:
        EXPECT_GE(std::min({worst.r, worst.g, worst.b}), c.tolerance)
            << "darkest pixel " << Describe(worst);
        break;
    case Expect::kBlue:
        EXPECT_GE(worstBlue, c.tolerance) << "least blue pixel: blue − red = " << worstBlue;
        break;
    }
}

// "main.jpg", "close cross in white" -> main_close_cross_in_white
std::string CaseName(const RegionCase& c) {
    std::string name = std::string(c.file).substr(0, std::string(c.file).find('.')) + " " + c.what;
    std::string out;
    for (unsigned char ch : name) {
        const bool word = std::isalnum(ch) && ch < 0x80;
        if (word) {
            out += char(ch);
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Elements, SkinPictureRegion, testing::ValuesIn(kRegionCases),
                         [](const auto& info) { return CaseName(info.param); });

// The eight section tiles on the title strip, rows 25–106: a coloured icon with its caption
// in white below it, centred on the tile.
struct TileCase {
    const char* name;
    int left, right;
    Rgb iconFace;  // the icon's colour beside its glyph
};

void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name << " at x " << c.left << "–" << c.right;
}

class SkinSectionTile : public testing::TestWithParam<TileCase> {};

TEST_P(SkinSectionTile, HasItsIconAndCaption) {
    const TileCase& c = GetParam();
    const Decoded picture = Load("main.jpg");
    const double centre = (c.left + c.right) / 2.0;

    const RegionStats caption = Measure(picture, {c.left, 86, c.right, 104}, kWhite, 40);
    EXPECT_GE(caption.nearColour, 60) << "white caption pixels";
    EXPECT_NEAR((caption.nearBounds.left + caption.nearBounds.right) / 2.0, centre, 2.0)
        << "caption centre";
    EXPECT_GE(caption.nearBounds.right - caption.nearBounds.left + 1, 44) << "caption width";

    // A patch of the icon face, left of the glyph, halfway down.
    const int face = int(centre) - 21;
    const RegionStats icon = Measure(picture, {face, 62, face + 3, 72}, c.iconFace, 45);
    EXPECT_TRUE(Near(icon.mean, c.iconFace, 45))
        << "icon face " << Describe(icon.mean) << ", expected " << Describe(c.iconFace);
    // The white glyph in the middle of the icon.
    EXPECT_GE(Measure(picture, {int(centre) - 12, 35, int(centre) + 12, 75}, kWhite, 40).nearColour,
              150)
        << "white glyph pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, SkinSectionTile,
    testing::Values(
        // name          left right  icon face
        TileCase{"login", 31, 100, {238, 100, 158}},      // pink, computer mouse
        TileCase{"cloud", 146, 215, {246, 192, 40}},      // yellow, magnifying glass
        TileCase{"upload", 261, 330, {245, 138, 55}},     // orange, pencil
        TileCase{"ranking", 376, 445, {214, 80, 200}},    // magenta, hierarchy chart
        TileCase{"personal", 490, 559, {70, 170, 245}},   // blue, person
        TileCase{"password", 605, 675, {100, 130, 240}},  // blue, gear wheel
        TileCase{"register", 720, 790, {240, 90, 85}},    // red, notepad
        TileCase{"logout", 834, 903, {60, 190, 230}}),    // blue, house
    [](const auto& info) { return std::string(info.param.name); });

// The reopen button lies at 886, 120 on the navigation bar, and its ground must be the bar's.
// Means over strips along its visible edges, so that JPEG ringing around the icon cancels out.
TEST(SkinReopenButton, BlendsIntoTheNavigationBar) {
    const Decoded bar = Load("main.jpg");
    const Decoded button = Load("show_zhuangbei.jpg");
    ASSERT_EQ(button.width, 42);
    ASSERT_EQ(button.height, 23);
    const Box strips[] = {{0, 0, 3, 22}, {36, 0, 39, 22}, {0, 0, 39, 1}, {0, 21, 39, 22}};
    for (const Box& s : strips) {
        double buttonSum[3] = {}, barSum[3] = {};
        int pixels = 0;
        for (int y = s.top; y <= s.bottom; ++y) {
            for (int x = s.left; x <= s.right; ++x) {
                const Rgb a = button.At(x, y), b = bar.At(886 + x, 120 + y);
                buttonSum[0] += a.r, buttonSum[1] += a.g, buttonSum[2] += a.b;
                barSum[0] += b.r, barSum[1] += b.g, barSum[2] += b.b;
                ++pixels;
            }
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(buttonSum[c] / pixels, barSum[c] / pixels, 2.0)
                << "channel " << c << " of the strip x " << s.left << "–" << s.right << ", y "
                << s.top << "–" << s.bottom;
        }
    }
}

// --- The generator --------------------------------------------------------------------------

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult RunGenerator(const std::string& arguments) {
    const std::string command = "'" + kGenerator + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {-1, "popen failed"};
    }
    std::string output;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        output += buffer.data();
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(SkinGenerator, ReproducesTheCommittedPicturesByteForByte) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::filesystem::path out = dir.Path() / "skin";  // created by the generator
    const RunResult run = RunGenerator("'" + out.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* file : {"main.jpg", "right.jpg", "show_zhuangbei.jpg", "icon.jpg"}) {
        const std::string committed = ReadFile(kSkinDir / file);
        const std::string regenerated = ReadFile(out / file);
        ASSERT_FALSE(regenerated.empty()) << file << " was not written";
        EXPECT_TRUE(committed == regenerated)
            << file << " differs from the committed one; regenerate and commit it "
            << "(see tools/skin/README.md)";
    }
    // Nothing else is left behind, no partly written file in particular.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                            std::filesystem::directory_iterator()), 4);
}

struct BadCommandCase {
    const char* what;
    const char* arguments;  // relative to a fresh temporary folder, which holds a file "plain"
    int exitCode;
    const char* message;
};

void PrintTo(const BadCommandCase& c, std::ostream* os) {
    *os << "arguments \"" << c.arguments << '"';
}

class SkinGeneratorCommandLine : public testing::TestWithParam<BadCommandCase> {};

TEST_P(SkinGeneratorCommandLine, RefusesWithAClearMessage) {
    const BadCommandCase& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream(dir.Path() / "plain") << "not a folder";
    const std::string arguments = std::string(c.arguments);
    std::string expanded;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments.compare(i, 5, "$TMP/") == 0) {
            expanded += dir.Path().string() + "/";
            i += 4;
        } else {
            expanded += arguments[i];
        }
    }
    const RunResult result = RunGenerator(expanded);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "plain" / "main.jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SkinGeneratorCommandLine,
    testing::Values(
        // what                 arguments                      exit message
        BadCommandCase{"NoFolder", "", 2, "usage: skin-generator OUTPUT_FOLDER"},
        BadCommandCase{"TwoFolders", "$TMP/a $TMP/b", 2, "usage: skin-generator OUTPUT_FOLDER"},
        BadCommandCase{"FolderIsAFile", "$TMP/plain", 1, "skin-generator: "},
        BadCommandCase{"FolderUnderAFile", "$TMP/plain/skin", 1, "skin-generator: "}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
