// Checks the committed program icons of the icon theme: the generator reproduces them, each is
// a PNG of the size its name gives, and they show the artwork of the window's icon.jpg.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kIconDir = ICON_DIR;
const std::filesystem::path kSkinDir = SKIN_DIR;
const std::string kGenerator = SKIN_GENERATOR;

// The icon theme's usual application sizes, as hicolor's folders name them.
const std::set<std::string> kIconFiles = {"16x16.png", "22x22.png", "24x24.png",  "32x32.png",
                                          "48x48.png", "64x64.png", "128x128.png", "256x256.png"};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct PixbufDeleter {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufDeleter>;

Pixbuf Load(const std::filesystem::path& path, std::string* format) {
    GError* error = nullptr;
    Pixbuf pixbuf(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (!pixbuf) {
        ADD_FAILURE() << path << ": " << error->message;
        g_error_free(error);
        return pixbuf;
    }
    GdkPixbufFormat* found = gdk_pixbuf_get_file_info(path.c_str(), nullptr, nullptr);
    if (format && found)
        *format = gdk_pixbuf_format_get_name(found);
    return pixbuf;
}

// The mean difference of the colour components, from 0 to 255.
double MeanDifference(GdkPixbuf* a, GdkPixbuf* b) {
    const int width = gdk_pixbuf_get_width(a);
    const int height = gdk_pixbuf_get_height(a);
    double total = 0;
    for (int y = 0; y < height; ++y) {
        const guchar* rowA = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a);
        const guchar* rowB = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                total += std::abs(rowA[x * gdk_pixbuf_get_n_channels(a) + c] -
                                  rowB[x * gdk_pixbuf_get_n_channels(b) + c]);
    }
    return total / (double(width) * height * 3);
}

TEST(ProgramIcons, TheCommittedOnesAreTheIconThemeSizes) {
    EXPECT_EQ(FilesIn(kIconDir), kIconFiles);
}

TEST(ProgramIcons, TheGeneratorReproducesThemByteForByte) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::filesystem::path out = dir.Path() / "icons";  // created by the generator
    const std::string command = "'" + kGenerator + "' --icons '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    // Nothing else is left behind, no partly written file in particular.
    EXPECT_EQ(FilesIn(out), kIconFiles);
    for (const std::string& file : kIconFiles) {
        const std::string regenerated = ReadFile(out / file);
        ASSERT_FALSE(regenerated.empty()) << file << " was not written";
        EXPECT_TRUE(ReadFile(kIconDir / file) == regenerated)
            << file << " differs from the committed one; regenerate and commit it "
            << "(see tools/skin/README.md)";
    }
}

class ProgramIcon : public testing::TestWithParam<std::string> {};

// Each size, scaled to the window icon's 256 pixels, shows the window icon's picture: the
// small ones lose detail, not the shelf, the books or their colours.
TEST_P(ProgramIcon, IsAPngOfItsSizeShowingTheWindowIcon) {
    const std::string& file = GetParam();
    const int size = std::stoi(file);
    std::string format;
    Pixbuf icon = Load(kIconDir / file, &format);
    ASSERT_TRUE(icon);
    EXPECT_EQ(format, "png");
    EXPECT_EQ(gdk_pixbuf_get_width(icon.get()), size);
    EXPECT_EQ(gdk_pixbuf_get_height(icon.get()), size);
    Pixbuf windowIcon = Load(kSkinDir / "icon.jpg", nullptr);
    ASSERT_TRUE(windowIcon);
    ASSERT_EQ(gdk_pixbuf_get_width(windowIcon.get()), 256);
    Pixbuf scaled(gdk_pixbuf_scale_simple(icon.get(), 256, 256, GDK_INTERP_BILINEAR));
    Pixbuf blurred(gdk_pixbuf_scale_simple(
        Pixbuf(gdk_pixbuf_scale_simple(windowIcon.get(), size, size, GDK_INTERP_BILINEAR)).get(),
        256, 256, GDK_INTERP_BILINEAR));
    // The window icon at the same loss of detail; a JPEG's loss and the scaling stay small.
    EXPECT_LT(MeanDifference(scaled.get(), blurred.get()), 6.0) << file;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramIcon, testing::ValuesIn(kIconFiles),
                         [](const auto& info) {
                             return "Size" + info.param.substr(0, info.param.find('x'));
                         });

}  // namespace
