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
    skin::Picture (*paint)();
};

constexpr Output kOutputs[] = {
    // file                   painter
    {"main.jpg", skin::PaintMainSkin},
    {"right.jpg", skin::PaintSidePanel},
    {"show_zhuangbei.jpg", skin::PaintReopenButton},
    {"icon.jpg", skin::PaintProgramIcon},
};

// The icon theme's usual sizes for applications, as hicolor's folders name them.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void DrawSkin(const std::filesystem::path& folder) {
    for (const Output& output : kOutputs) {
        skin::WriteJpeg(output.paint(), folder / output.file);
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
                     "Draws main.jpg, right.jpg, show_zhuangbei.jpg and icon.jpg into "
                     "OUTPUT_FOLDER,\nor the program icon as 16x16.png ... 256x256.png into "
                     "ICON_FOLDER.\n";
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
