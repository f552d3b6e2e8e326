// skin-generator: draws the main window's skin pictures and the program icon into a folder.
#include "jpeg_file.h"
#include "pictures.h"

#include <exception>
#include <filesystem>
#include <iostream>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: skin-generator OUTPUT_FOLDER\n"
                     "Draws main.jpg, right.jpg, show_zhuangbei.jpg and icon.jpg into "
                     "OUTPUT_FOLDER.\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        for (const Output& output : kOutputs) {
            skin::WriteJpeg(output.paint(), folder / output.file);
        }
    } catch (const std::exception& e) {
        std::cerr << "skin-generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
