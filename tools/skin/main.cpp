// skin-generator: draws the main window's skin pictures and the program icon into a folder, or
// the program icon at the icon theme's sizes.
#include "jpeg_file.h"
#include "pictures.h"
#include "png_file.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace {

struct Output {
    const char* file;
    skin::Picture (*paint)(int scale);
    int scale;
};

// The window's pictures at 1× and, for screens with two device pixels to the unit, at 2×;
// the program icon has its own sizes (--icons).
constexpr Output kOutputs[] = {
    // file                      painter                  scale
    {"main.jpg", skin::PaintMainSkin, 1},
    {"main@2x.jpg", skin::PaintMainSkin, 2},
    {"right.jpg", skin::PaintSidePanel, 1},
    {"right@2x.jpg", skin::PaintSidePanel, 2},
    {"show_zhuangbei.jpg", skin::PaintReopenButton, 1},
    {"show_zhuangbei@2x.jpg", skin::PaintReopenButton, 2},
    {"icon.jpg", [](int) { return skin::PaintProgramIcon(); }, 1},
};

// The icon theme's usual sizes for applications, as hicolor's folders name them.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void DrawSkin(const std::filesystem::path& folder) {
    for (const Output& output : kOutputs) {
        skin::WriteJpeg(output.paint(output.scale), folder / output.file);
    }
}

void DrawIcons(const std::filesystem::path& folder) {
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        skin::WritePng(skin::PaintProgramIconAt(size), folder / (side + "x" + side + ".png"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool icons = argc == 3 && std::string_view(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::cerr << "usage: skin-generator OUTPUT_FOLDER\n"
                     "       skin-generator --icons ICON_FOLDER\n"
                     "Draws main.jpg, right.jpg, show_zhuangbei.jpg, their 2x variants "
                     "(main@2x.jpg, ...)\nand icon.jpg into OUTPUT_FOLDER, or the program icon "
                     "as 16x16.png ... 256x256.png\ninto ICON_FOLDER.\n";
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    try {
        std::filesystem::create_directories(folder);
        if (icons)
            DrawIcons(folder);
        else
            DrawSkin(folder);
    } catch (const std::exception& e) {
        std::cerr << "skin-generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
