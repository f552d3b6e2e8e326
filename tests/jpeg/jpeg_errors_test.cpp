// The shared libjpeg error manager: an error or a warning comes back to the caller with
// libjpeg's message, and the process goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/jpeg/errors.h"

namespace {

// Decodes every row, into libjpeg's own memory, and gives the picture's size.
bool Decode(const std::vector<unsigned char>& bytes, jpeg::ErrorManager& errors, int* width,
            int* height) {
    jpeg_decompress_struct info{};
    return jpeg::Run(info, errors, [&] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                   JPOOL_IMAGE,
                                                   info.output_width * info.output_components, 1);
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, row, 1);
        *width = int(info.output_width);
        *height = int(info.output_height);
        jpeg_finish_decompress(&info);
    });
}

// Asks an encoder for rows before it was started, which libjpeg refuses.
bool WriteBeforeStarting(jpeg::ErrorManager& errors) {
    jpeg_compress_struct info{};
    return jpeg::Run(info, errors, [&] {
        jpeg_create_compress(&info);
        jpeg_write_scanlines(&info, nullptr, 0);
    });
}

std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Begins(const char* message, std::size_t length) {
    return std::string(message).substr(0, length);
}

TEST(JpegErrors, TheDecoderComesBackWithLibjpegsMessage) {
    const std::vector<unsigned char> whole = ReadFile(WHOLE_JPEG);
    ASSERT_FALSE(whole.empty()) << WHOLE_JPEG;
    std::vector<unsigned char> damaged = whole;
    damaged[2] = 0x00;  // the first marker after SOI
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string message;  // how libjpeg's message begins; empty: decodes
    };
    const Case cases[] = {
        // what               bytes                                          message
        {"the whole picture", whole, ""},
        {"cut off half-way", {whole.begin(), whole.begin() + whole.size() / 2},
         "Premature end of JPEG file"},  // only a warning to libjpeg
        {"a damaged marker", damaged, "Corrupt JPEG data"},  // a warning too
        {"no JPEG at all", std::vector<unsigned char>(whole.size(), 'A'), "Not a JPEG file"},
        {"no bytes", {}, "Empty input file"},
    };
    for (const Case& c : cases) {
        jpeg::ErrorManager errors;
        int width = 0, height = 0;
        const bool decoded = Decode(c.bytes, errors, &width, &height);
        EXPECT_EQ(decoded, c.message.empty()) << c.what << ": " << errors.message;
        EXPECT_EQ(Begins(errors.message, c.message.size()), c.message) << c.what;
        if (decoded) {
            EXPECT_EQ(width, 42) << c.what;
            EXPECT_EQ(height, 23) << c.what;
        }
    }
}

TEST(JpegErrors, TheEncoderComesBackWithLibjpegsMessage) {
    jpeg::ErrorManager errors;
    EXPECT_FALSE(WriteBeforeStarting(errors));
    EXPECT_EQ(Begins(errors.message, 32), "Improper call to JPEG library in");
}

}  // namespace
