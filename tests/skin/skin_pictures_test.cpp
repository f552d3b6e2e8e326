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
#include <tuple>
#include <vector>

#include "tests/support/temp_dir.h"
#include "toolkit/jpeg/errors.h"

namespace {

const std::filesystem::path kSkinDir = SKIN_DIR;
const std::string kGenerator = SKIN_GENERATOR;

// A file that cannot be opened gives an empty string, not an error, so callers check for emptiness
// where a missing file matters. Binary mode keeps the bytes as they are for the byte-for-byte
// comparison.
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
    // Starts as true so that a picture whose header was never read fails the baseline check
    // instead of passing it by default.
    bool progressive = true;
    bool hasExif = false;
    int dotsPerInch = 0;  // the JFIF header's, 0 without one in inches
    // Rows from top to bottom, three bytes a pixel, with no padding between rows; At() relies on
    // this layout.
    std::vector<unsigned char> rgb;

    // Does no bounds check: x must be below width and y below height. In a picture 928 wide, pixel
    // (2, 1) starts at byte (928 + 2) * 3 = 2790.
    Rgb At(int x, int y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// APP1 segments also carry other kinds of data, so the marker number alone proves nothing. The 14
// bytes are the 6 of the Exif identifier and the 8 of a TIFF header, of which the byte order and
// the number 42 are compared, in little-endian (II) or big-endian (MM) form.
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
        // Must come before jpeg_read_header: libjpeg discards APP1 contents unless told to keep
        // them, and marker_list would stay empty. The limit 0xffff is enough for a whole segment.
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
        jpeg_read_header(&info, TRUE);
        out->width = int(info.image_width);
        out->height = int(info.image_height);
        out->components = info.num_components;
        out->progressive = info.progressive_mode;
        // Unit 1 means dots per inch. Unequal horizontal and vertical densities also give 0, so a
        // picture with non-square pixels fails the format test.
        out->dotsPerInch = info.saw_JFIF_marker && info.density_unit == 1 &&
                                   info.X_density == info.Y_density
                               ? info.X_density
                               : 0;
        for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
            out->hasExif = out->hasExif || IsExif(m);
        }
        // Has to stand between reading the header, which sets a default output colour space, and
        // starting decompression, which uses it. `components` was taken from the file beforehand,
        // so it still describes the stored picture and not this RGB output.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        // The output size is settled by jpeg_start_decompress, so the buffer can be sized only
        // now. No scaling is requested, so output_width equals the width that At() uses for its
        // row length.
        out->rgb.resize(std::size_t(info.output_width) * info.output_height * 3);
        // jpeg_read_scanlines advances output_scanline itself; the row pointer is worked out anew
        // from it on each turn.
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

// The checks are EXPECT because fatal googletest assertions cannot be used in a function that
// returns a value. A failure is therefore recorded, but the caller still gets a Decoded, possibly
// of size 0 and without pixels.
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
    // Four bytes are needed for each step: 0xff, the marker and a two-byte length. The walk ends
    // quietly at a shorter rest or at a byte that does not begin a marker, with the frames found
    // so far.
    while (i + 4 <= bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xff) {
        const int marker = static_cast<unsigned char>(bytes[i + 1]);
        if (marker == 0xda) {  // SOS: image data follows
            break;
        }
        const bool notAFrame = marker == 0xc4 || marker == 0xc8 || marker == 0xcc;
        if (marker >= 0xc0 && marker <= 0xcf && !notAFrame) {
            frames.push_back(marker);
        }
        // The length is big-endian and counts its own two bytes but not the marker's. A segment
        // with length bytes 00 11 is 17 long, so i moves on by 19 to the next marker.
        const std::size_t length = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                   static_cast<unsigned char>(bytes[i + 3]);
        i += 2 + length;
    }
    return frames;
}

// "main@2x.jpg" -> main_2x, a test name's part.
std::string FileCaseName(const std::string& file) {
    // Cuts at the first dot, then replaces '@', since googletest accepts only letters, digits and
    // underscores in the names of parameterised tests.
    std::string name = file.substr(0, file.find('.'));
    std::replace(name.begin(), name.end(), '@', '_');
    return name;
}

// --- Format ---------------------------------------------------------------------------------

struct FormatCase {
    const char* file;
    int width, height;
    int dotsPerInch;
};

// googletest calls this to print the parameter in its messages; without it the struct would appear
// as raw bytes.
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
    EXPECT_EQ(picture.dotsPerInch, c.dotsPerInch);
    // libjpeg's progressive flag is false for other sequential frames as well, such as SOF1, so
    // the raw markers are read too. Comparing the whole list also refuses a second frame header.
    EXPECT_EQ(FrameMarkers(ReadFile(kSkinDir / c.file)), std::vector<int>{0xc0})
        << "expected exactly one baseline (SOF0) frame";
}

// The 2× rows double the pixels and the density together, so both variants have the same physical
// size: 928 / 96 and 1856 / 192 are both about 9.67 inches.
INSTANTIATE_TEST_SUITE_P(
    Pictures, SkinPictureFormat,
    testing::Values(
        // file                    width height  dpi
        FormatCase{"main.jpg", 928, 678, 96},
        FormatCase{"main@2x.jpg", 1856, 1356, 192},
        FormatCase{"right.jpg", 208, 479, 96},
        FormatCase{"right@2x.jpg", 416, 958, 192},
        FormatCase{"show_zhuangbei.jpg", 42, 23, 96},
        FormatCase{"show_zhuangbei@2x.jpg", 84, 46, 192},
        FormatCase{"icon.jpg", 256, 256, 96}),
    [](const auto& info) { return FileCaseName(info.param.file); });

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
    // In pixels of the 1× picture, also for the 2× run; Scaled() converts it.
    Box box;
    Expect expect;
    // Read by the three expectations that end in Near; the other rows pass kAny.
    Rgb colour;
    // Its meaning follows `expect`: the largest distance per channel for the Near kinds, the
    // lowest channel value for kAllAtLeast, the least blue minus red for kBlue.
    int tolerance;
    // Read by kSomeNear only, and given in 1× pixels. The test multiplies it by the square of the
    // scale.
    int count;
};

// Each channel is judged alone and the limit is included. Against white with tolerance 25, (230,
// 230, 230) is near, while (229, 255, 255) is not.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

constexpr Rgb kWhite{255, 255, 255};
// Fills the colour field where the expectation reads no colour. Measure still counts the pixels
// near it, but the test does not look at that count.
constexpr Rgb kAny{0, 0, 0};
constexpr Rgb kDarkLine{10, 47, 92};
constexpr Rgb kBarGrey{237, 240, 243};
constexpr Rgb kTeal{0, 128, 128};

// Some rows work in pairs: one demands an element inside its box, another demands plain ground
// beside it, so an element that moves fails one of them. The house, for example, must lie in
// columns 15–35 while columns 2–13 stay light. `what` becomes part of the test name, so file and
// `what` together must stay unique after CaseName has reduced them to letters, digits and
// underscores.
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

    // Above row 48: at 2× a JPEG block of 8 rows takes rows 48–51, and the teal line rings in it.
    {"right.jpg", "light header", {2, 0, 16, 47}, Expect::kAllAtLeast, kAny, 225, 0},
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
    // Rounded to whole channel values, so comparisons with a tolerance work on integers.
    Rgb mean;
    int nearColour;  // pixels within the tolerance of the colour
    Rgb darkest;     // the pixel with the lowest channel
    int leastBlue;   // the lowest blue − red
    // Left above right and top above bottom when no pixel was near; read it together with
    // nearColour.
    Box nearBounds;  // where the pixels near the colour lie
};

// Gathers in one pass what every expectation may need, and the caller picks the field. The box
// must lie inside the picture, as At() does not check, and must hold at least one pixel, as the
// mean divides by their number.
RegionStats Measure(const Decoded& picture, Box box, Rgb colour, int tolerance) {
    double sum[3] = {};
    int pixels = 0;
    // The minima start at the highest value and nearBounds starts inside out, so the first near
    // pixel sets all four sides. For the box {31, 86, 100, 104} it starts as {100, 104, 31, 86},
    // and a near pixel at (40, 90) makes it {40, 90, 40, 90}.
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
            // Ordered by the lowest channel, not by brightness: (255, 0, 0) counts as darker than
            // (40, 40, 40). This lets kAllAtLeast judge every channel of the region from this one
            // pixel.
            if (std::min({p.r, p.g, p.b}) < std::min({stats.darkest.r, stats.darkest.g,
                                                       stats.darkest.b})) {
                stats.darkest = p;
            }
            // Negative where red exceeds blue. The start value of 255 is the largest difference
            // two channels can have, so no pixel is missed.
            stats.leastBlue = std::min(stats.leastBlue, p.b - p.r);
        }
    }
    stats.mean = {int(std::lround(sum[0] / pixels)), int(std::lround(sum[1] / pixels)),
                  int(std::lround(sum[2] / pixels))};
    return stats;
}

// The window's pictures come at 1× and 2× ("main@2x.jpg"); the program icon at 1× only.
std::string FileAt(const std::string& file, int scale) {
    if (scale == 1)
        return file;
    const std::size_t dot = file.find('.');
    return file.substr(0, dot) + "@" + std::to_string(scale) + "x" + file.substr(dot);
}

// Takes the names FileAt builds. c_str() selects the overload for const char*, so this does not
// call itself.
Decoded Load(const std::string& file) { return Load(file.c_str()); }

// A box of the 1× layout in the pixels of the picture at `scale`.
Box Scaled(Box b, int scale) {
    // Since both ends are included, the right and bottom ends go to the last pixel of their scaled
    // cell. The single column 47 becomes 94–95 at scale 2; plain doubling would give 94–94 and
    // lose half of the line. At scale 1 the box is unchanged.
    return {b.left * scale, b.top * scale, (b.right + 1) * scale - 1, (b.bottom + 1) * scale - 1};
}

constexpr int kScales[] = {1, 2};

using ScaledRegionCase = std::tuple<RegionCase, int>;

// Found by argument-dependent lookup through RegionCase, a template argument of the tuple,
// although the tuple itself belongs to std.
void PrintTo(const ScaledRegionCase& c, std::ostream* os) {
    *os << FileAt(std::get<0>(c).file, std::get<1>(c)) << ": " << std::get<0>(c).what;
}

// The cases of the window's pictures, which have a 2× variant each.
std::vector<RegionCase> WindowPictureCases() {
    std::vector<RegionCase> cases;
    for (const RegionCase& c : kRegionCases) {
        if (std::string(c.file) != "icon.jpg")
            cases.push_back(c);
    }
    return cases;
}

class SkinPictureRegion : public testing::TestWithParam<ScaledRegionCase> {};

// Every element lies at the same place of the layout at both scales, where a 2× picture
// has four times as many pixels.
TEST_P(SkinPictureRegion, HoldsItsDrawnElement) {
    const auto& [c, scale] = GetParam();
    const Decoded picture = Load(FileAt(c.file, scale));
    const Box box = Scaled(c.box, scale);
    // An element that needs 150 near pixels at 1× needs 600 at 2×.
    const int count = c.count * scale * scale;
    // These two must be fatal and precede Measure, which reads pixels without a bounds check. A
    // picture whose header could not be read has width 0 and stops here as well.
    ASSERT_LE(box.right, picture.width - 1);
    ASSERT_LE(box.bottom, picture.height - 1);
    const RegionStats stats = Measure(picture, box, c.colour, c.tolerance);
    const Rgb mean = stats.mean, worst = stats.darkest;
    const int near = stats.nearColour, worstBlue = stats.leastBlue;
    switch (c.expect) {
    case Expect::kMeanNear:
        // Only the average is judged, so single pixels may stray, as they do along the edges in a
        // JPEG.
        EXPECT_TRUE(Near(mean, c.colour, c.tolerance))
            << "mean " << Describe(mean) << ", expected " << Describe(c.colour);
        break;
    case Expect::kSomeNear:
        EXPECT_GE(near, count) << "pixels near " << Describe(c.colour);
        break;
    case Expect::kNoneNear:
        EXPECT_EQ(near, 0) << "pixels near " << Describe(c.colour);
        break;
    case Expect::kAllAtLeast:
        // The darkest pixel has the lowest channel of the whole region, so this one comparison
        // covers all its pixels.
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
        // What isalnum says of bytes from 0x80 up depends on the locale, so they are excluded
        // outright. The UTF-8 bytes of Chinese words count as separators like spaces, and a run of
        // separators gives one underscore.
        const bool word = std::isalnum(ch) && ch < 0x80;
        if (word) {
            out += char(ch);
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    // A description that ends in separators leaves one underscore behind: "the words 当前位置" in
    // main.jpg first gives main_the_words_ and here main_the_words.
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

std::string ScaledCaseName(const testing::TestParamInfo<ScaledRegionCase>& info) {
    return CaseName(std::get<0>(info.param)) + "_at_" + std::to_string(std::get<1>(info.param)) +
           "x";
}

// Takes the whole table, the icon's rows included, as every picture exists at 1×. The 2× run below
// has its own instantiation because it needs the shorter list.
INSTANTIATE_TEST_SUITE_P(Elements, SkinPictureRegion,
                         testing::Combine(testing::ValuesIn(kRegionCases), testing::Values(1)),
                         ScaledCaseName);
INSTANTIATE_TEST_SUITE_P(Elements2x, SkinPictureRegion,
                         testing::Combine(testing::ValuesIn(WindowPictureCases()),
                                          testing::Values(2)),
                         ScaledCaseName);

// The eight section tiles on the title strip, rows 25–106: a coloured icon with its caption
// in white below it, centred on the tile.
struct TileCase {
    const char* name;
    // First and last column of the tile in the 1× picture, both included.
    int left, right;
    Rgb iconFace;  // the icon's colour beside its glyph
};

void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name << " at x " << c.left << "–" << c.right;
}

void PrintTo(const std::tuple<TileCase, int>& c, std::ostream* os) {
    PrintTo(std::get<0>(c), os);
    *os << " at " << std::get<1>(c) << "x";
}

class SkinSectionTile : public testing::TestWithParam<std::tuple<TileCase, int>> {};

TEST_P(SkinSectionTile, HasItsIconAndCaption) {
    const auto& [c, scale] = GetParam();
    const Decoded picture = Load(FileAt("main.jpg", scale));
    // May fall on a half: login's columns 31 and 100 give 65.5. It stays in layout units at both
    // scales.
    const double centre = (c.left + c.right) / 2.0;
    // Pixels of the picture for each pixel of the layout; the limits on pixel counts below are
    // multiplied by it.
    const int area = scale * scale;

    // Bounds in the picture's pixels, measured back in units of the layout.
    const RegionStats caption =
        Measure(picture, Scaled({c.left, 86, c.right, 104}, scale), kWhite, 40);
    EXPECT_GE(caption.nearColour, 60 * area) << "white caption pixels";
    // Adding 1 turns the last included column into a right edge, so both scales give the same
    // centre. Caption columns 50–81 at 1× give 132 / 2 = 66, and their doubles 100–163 give 264 /
    // 2 / 2 = 66, within 2 of login's 65.5.
    EXPECT_NEAR((caption.nearBounds.left + caption.nearBounds.right + 1) / 2.0 / scale, centre,
                2.0)
        << "caption centre";
    // Without a white pixel the bounds stay inside out and the width comes out negative, -68 for
    // login at 1×, so this fails together with the count.
    EXPECT_GE(double(caption.nearBounds.right - caption.nearBounds.left + 1) / scale, 44)
        << "caption width";

    // A patch of the icon face, left of the glyph, halfway down.
    const int face = int(centre) - 21;
    // For login the centre 65.5 is cut to 65, so the patch starts at 44 and covers columns 44–47,
    // clear of the columns 53–77 in which the glyph is counted.
    const RegionStats icon =
        Measure(picture, Scaled({face, 62, face + 3, 72}, scale), c.iconFace, 45);
    EXPECT_TRUE(Near(icon.mean, c.iconFace, 45))
        << "icon face " << Describe(icon.mean) << ", expected " << Describe(c.iconFace);
    // The white glyph in the middle of the icon.
    EXPECT_GE(Measure(picture, Scaled({int(centre) - 12, 35, int(centre) + 12, 75}, scale), kWhite,
                      40)
                  .nearColour,
              150 * area)
        << "white glyph pixels";
}

// Combine pairs every tile with both scales, so an added row is tested at 1× and 2× without
// further changes.
INSTANTIATE_TEST_SUITE_P(
    Tiles, SkinSectionTile,
    testing::Combine(testing::Values(
        // name          left right  icon face
        TileCase{"login", 31, 100, {238, 100, 158}},      // pink, computer mouse
        TileCase{"cloud", 146, 215, {246, 192, 40}},      // yellow, magnifying glass
        TileCase{"upload", 261, 330, {245, 138, 55}},     // orange, pencil
        TileCase{"ranking", 376, 445, {214, 80, 200}},    // magenta, hierarchy chart
        TileCase{"personal", 490, 559, {70, 170, 245}},   // blue, person
        TileCase{"password", 605, 675, {100, 130, 240}},  // blue, gear wheel
        TileCase{"register", 720, 790, {240, 90, 85}},    // red, notepad
        TileCase{"logout", 834, 903, {60, 190, 230}}),    // blue, house
                     testing::ValuesIn(kScales)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_at_" +
               std::to_string(std::get<1>(info.param)) + "x";
    });

// The reopen button lies at 886, 120 on the navigation bar, and its ground must be the bar's.
// Means over strips along its visible edges, so that JPEG ringing around the icon cancels out.
class SkinReopenButton : public testing::TestWithParam<int> {};

TEST_P(SkinReopenButton, BlendsIntoTheNavigationBar) {
    const int scale = GetParam();
    const Decoded bar = Load(FileAt("main.jpg", scale));
    const Decoded button = Load(FileAt("show_zhuangbei.jpg", scale));
    // Fatal because the strips below read the button up to column 39 and row 22 of the layout
    // without a bounds check.
    ASSERT_EQ(button.width, 42 * scale);
    ASSERT_EQ(button.height, 23 * scale);
    // The left, right, top and bottom edges, overlapping at the corners. They end at column 39,
    // not at the picture's last column 41; 886 + 39 = 925 is also where the table's box for the
    // plain bar under this button ends.
    const Box strips[] = {{0, 0, 3, 22}, {36, 0, 39, 22}, {0, 0, 39, 1}, {0, 21, 39, 22}};
    for (const Box& unscaled : strips) {
        const Box s = Scaled(unscaled, scale);
        double buttonSum[3] = {}, barSum[3] = {};
        int pixels = 0;
        for (int y = s.top; y <= s.bottom; ++y) {
            for (int x = s.left; x <= s.right; ++x) {
                // The button's origin scales along with its pixels: at 2× its pixel (0, 0) is
                // compared with the bar's pixel (1772, 240).
                const Rgb a = button.At(x, y), b = bar.At(886 * scale + x, 120 * scale + y);
                buttonSum[0] += a.r, buttonSum[1] += a.g, buttonSum[2] += a.b;
                barSum[0] += b.r, barSum[1] += b.g, barSum[2] += b.b;
                ++pixels;
            }
        }
        for (int c = 0; c < 3; ++c) {
            // Each strip and channel is judged alone, so a tint along one edge cannot be balanced
            // by the opposite edge.
            EXPECT_NEAR(buttonSum[c] / pixels, barSum[c] / pixels, 2.0)
                << "channel " << c << " of the strip x " << s.left << "–" << s.right << ", y "
                << s.top << "–" << s.bottom;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SkinReopenButton, testing::ValuesIn(kScales),
                         [](const auto& info) { return "at_" + std::to_string(info.param) + "x"; });

// --- The 2× variants ------------------------------------------------------------------------

double Luma(Rgb p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// The picture at 1× in the pixels of 2×, each pixel of the 2× picture interpolated between
// the four nearest of the 1× one, as a scaled-up picture would be.
double UpscaledLuma(const Decoded& picture, int x2, int y2) {
    // Works from pixel centres: column 3 at 2× lies at 3.5 / 2 - 0.5 = 1.25 at 1×, three quarters
    // pixel 1 and one quarter pixel 2. Column 0 would lie at -0.25 and is clamped to 0, so the
    // border repeats the outermost pixel.
    const double x = std::clamp((x2 + 0.5) / 2 - 0.5, 0.0, picture.width - 1.0);
    const double y = std::clamp((y2 + 0.5) / 2 - 0.5, 0.0, picture.height - 1.0);
    const int x0 = int(x), y0 = int(y);
    // On the last column or row there is no next neighbour, so the pixel itself is taken again.
    // The fraction is 0 there, so it gets no weight, but At() would still read outside the
    // picture.
    const int x1 = std::min(x0 + 1, picture.width - 1), y1 = std::min(y0 + 1, picture.height - 1);
    const double fx = x - x0, fy = y - y0;
    // Blends along x in the upper and the lower row, then between the two rows along y; the four
    // weights add up to 1.
    return (1 - fy) * ((1 - fx) * Luma(picture.At(x0, y0)) + fx * Luma(picture.At(x1, y0))) +
           fy * ((1 - fx) * Luma(picture.At(x0, y1)) + fx * Luma(picture.At(x1, y1)));
}

class SkinDoublePicture : public testing::TestWithParam<const char*> {};

// The 2× picture is the 1× artwork drawn at twice the size: averaged back over each 2 × 2
// block it gives the 1× picture, and it holds edges sharper than the 1× one scaled up.
TEST_P(SkinDoublePicture, IsTheSameArtworkDrawnFiner) {
    const Decoded single = Load(GetParam());
    const Decoded twice = Load(FileAt(GetParam(), 2));
    // The loops below index the 2× picture with up to 2 * x + 1 and 2 * y + 1, which stay inside
    // only if the sizes match exactly.
    ASSERT_EQ(twice.width, 2 * single.width);
    ASSERT_EQ(twice.height, 2 * single.height);
    double difference = 0;
    double drawnEdges = 0, upscaledEdges = 0;  // differences between neighbours in 2× rows
    for (int y = 0; y < single.height; ++y) {
        for (int x = 0; x < single.width; ++x) {
            const Rgb p = single.At(x, y);
            double sum[3] = {};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const Rgb q = twice.At(2 * x + dx, 2 * y + dy);
                    sum[0] += q.r, sum[1] += q.g, sum[2] += q.b;
                }
            }
            // Compares the mean of the four pixels with the one they replace, channel by channel.
            // Reds of 10, 20, 30 and 40 average 25 and add 1 against a 1× red of 26.
            difference += std::abs(sum[0] / 4 - p.r) + std::abs(sum[1] / 4 - p.g) +
                          std::abs(sum[2] / 4 - p.b);
        }
    }
    for (int y = 0; y < twice.height; ++y) {
        // Stops one column early because each step looks at the right-hand neighbour. Only
        // horizontal steps are summed, in brightness and not per channel.
        for (int x = 0; x + 1 < twice.width; ++x) {
            drawnEdges += std::abs(Luma(twice.At(x + 1, y)) - Luma(twice.At(x, y)));
            // Sampled at the same 2× positions as the drawn picture, so both totals have the same
            // number of terms and their ratio needs no scaling.
            upscaledEdges += std::abs(UpscaledLuma(single, x + 1, y) - UpscaledLuma(single, x, y));
        }
    }
    // `difference` holds three channels for each 1× pixel, hence the factor 3.
    const double meanDifference = difference / (3.0 * single.width * single.height);
    EXPECT_LE(meanDifference, 2.0) << "mean difference per channel from the 1× picture";
    // A 2× picture that was merely interpolated from the 1× one could pass the mean difference,
    // but its ratio would be about 1.0 and fail here.
    EXPECT_GE(drawnEdges / upscaledEdges, 1.1)
        << "edges of the 2× picture " << drawnEdges << ", of the 1× scaled up " << upscaledEdges;
}

INSTANTIATE_TEST_SUITE_P(WindowPictures, SkinDoublePicture,
                         testing::Values("main.jpg", "right.jpg", "show_zhuangbei.jpg"),
                         [](const auto& info) { return FileCaseName(info.param); });

// --- The generator --------------------------------------------------------------------------

struct RunResult {
    // -1 when the pipe could not be opened or the process did not exit normally. No test expects
    // -1, so such a run fails.
    int exitCode;
    std::string output;
};

RunResult RunGenerator(const std::string& arguments) {
    // The quotes let the generator's path contain spaces. `arguments` reaches the shell as given,
    // so callers quote what needs it. popen captures only standard output, and 2>&1 adds the error
    // messages that the refusal tests look for.
    const std::string command = "'" + kGenerator + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {-1, "popen failed"};
    }
    std::string output;
    std::array<char, 256> buffer;
    // fgets takes at most 255 characters a turn, so a longer line arrives in pieces that are
    // simply joined. Reading to the end before pclose keeps the generator from blocking on a full
    // pipe.
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        output += buffer.data();
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code; a process ended by a signal has none.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(SkinGenerator, ReproducesTheCommittedPicturesByteForByte) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::filesystem::path out = dir.Path() / "skin";  // created by the generator
    const RunResult run = RunGenerator("'" + out.string() + "'");
    // Fatal, so that a failed run shows the generator's own output and not a list of missing
    // files.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const char* const files[] = {"main.jpg",           "main@2x.jpg",           "right.jpg",
                                 "right@2x.jpg",       "show_zhuangbei.jpg",    "icon.jpg",
                                 "show_zhuangbei@2x.jpg"};
    for (const char* file : files) {
        const std::string committed = ReadFile(kSkinDir / file);
        const std::string regenerated = ReadFile(out / file);
        // Keeps a file missing on both sides from passing, as two empty strings would compare
        // equal.
        ASSERT_FALSE(regenerated.empty()) << file << " was not written";
        EXPECT_TRUE(committed == regenerated)
            << file << " differs from the committed one; regenerate and commit it "
            << "(see tools/skin/README.md)";
    }
    // Nothing else is left behind, no partly written file in particular.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                            std::filesystem::directory_iterator()),
              std::ssize(files));
}

struct BadCommandCase {
    const char* what;
    // Only the exact text "$TMP/" is replaced, by the test itself before the shell sees the
    // command.
    const char* arguments;  // relative to a fresh temporary folder, which holds a file "plain"
    int exitCode;
    // Needs to appear somewhere in the output, not to be all of it.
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
    // The stream is a temporary that ends with this statement, so the file is written and closed
    // before the generator runs.
    std::ofstream(dir.Path() / "plain") << "not a folder";
    const std::string arguments = std::string(c.arguments);
    std::string expanded;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Looks for the five characters at the current position. Adding 4 to i, with the loop's
        // own step, skips all of them: "$TMP/a" becomes the folder's path followed by "/a".
        if (arguments.compare(i, 5, "$TMP/") == 0) {
            expanded += dir.Path().string() + "/";
            i += 4;
        } else {
            expanded += arguments[i];
        }
    }
    // The expanded text is not quoted, so "$TMP/a $TMP/b" reaches the generator as two arguments.
    const RunResult result = RunGenerator(expanded);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    // Asking for a path below a regular file yields false and does not throw, so the check also
    // works while "plain" is still a file, as it should be in every case.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "plain" / "main.jpg"));
}

// Exit code 2 goes with a wrong number of arguments and the usage text, 1 with a folder that
// cannot be used. For the latter only the program's prefix is compared, as the rest of the message
// is left open.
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
