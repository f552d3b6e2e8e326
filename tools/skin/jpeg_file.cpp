// Writes a finished picture as a baseline JPEG with JFIF and Exif headers.
#include "jpeg_file.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "output_file.h"
#include "toolkit/jpeg/errors.h"

namespace skin {

namespace {

constexpr int kQuality = 92;
// Of a picture at 1×; a 2× picture has twice as many.
constexpr int kDotsPerInch = 96;

void PutShort(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(value & 0xff);  // little-endian ("II")
    out.push_back((value >> 8) & 0xff);
}

void PutLong(std::vector<unsigned char>& out, unsigned long value) {
    PutShort(out, value & 0xffff);
    PutShort(out, (value >> 16) & 0xffff);
}

// An IFD entry of one value: the value itself when it fits in four bytes, else its offset.
void PutEntry(std::vector<unsigned char>& out, unsigned tag, unsigned type, unsigned long value) {
    PutShort(out, tag);
    PutShort(out, type);
    PutLong(out, 1);
    PutLong(out, value);
}

// The body of a minimal Exif APP1 segment: the "Exif" name, a little-endian TIFF header and
// IFD0 with orientation (top-left) and the same dots per inch as the JFIF header.
std::vector<unsigned char> ExifSegment(int dotsPerInch) {
    constexpr unsigned kShort = 3, kRational = 5;
    constexpr unsigned kEntries = 4;
    constexpr unsigned long kIfdOffset = 8;
    constexpr unsigned long kDataOffset = kIfdOffset + 2 + kEntries * 12 + 4;

    std::vector<unsigned char> out = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'};
    PutShort(out, 42);
    PutLong(out, kIfdOffset);
    PutShort(out, kEntries);
    PutEntry(out, 0x0112, kShort, 1);                     // Orientation: top-left
    PutEntry(out, 0x011a, kRational, kDataOffset);       // XResolution
    PutEntry(out, 0x011b, kRational, kDataOffset + 8);   // YResolution
    PutEntry(out, 0x0128, kShort, 2);                     // ResolutionUnit: inch
    PutLong(out, 0);                                      // no further IFD
    for (int i = 0; i < 2; ++i) {
        PutLong(out, dotsPerInch);
        PutLong(out, 1);
    }
    return out;
}

// Encodes into `out` (malloc'd by libjpeg, the caller frees it); false with the message in
// `errors` when libjpeg refuses.
bool Encode(const std::vector<unsigned char>& rgb, int width, int height,
            const std::vector<unsigned char>& exif, int dotsPerInch, unsigned char** out,
            unsigned long* outSize, jpeg::ErrorManager& errors) {
    jpeg_compress_struct info{};
    return jpeg::Run(info, errors, [&] {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, out, outSize);

        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, kQuality, TRUE);  // TRUE keeps the tables baseline-compatible
        info.optimize_coding = TRUE;
        info.dct_method = JDCT_ISLOW;
        // 4:4:4: thin white strokes on the blue strip and one-pixel coloured lines keep their
        // colour instead of bleeding into the rows beside them.
        for (int c = 0; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
        info.density_unit = 1;
        info.X_density = dotsPerInch;
        info.Y_density = dotsPerInch;

        jpeg_start_compress(&info, TRUE);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), exif.size());
        while (info.next_scanline < info.image_height) {
            const unsigned char* pixels = rgb.data() + std::size_t(info.next_scanline) * width * 3;
            JSAMPROW row = const_cast<JSAMPROW>(pixels);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    });
}

std::vector<unsigned char> RgbPixels(const Picture& picture) {
    cairo_surface_t* surface = picture.Surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> rgb;
    rgb.reserve(std::size_t(picture.Width()) * picture.Height() * 3);
    for (int y = 0; y < picture.Height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < picture.Width(); ++x) {
            rgb.push_back((row[x] >> 16) & 0xff);
            rgb.push_back((row[x] >> 8) & 0xff);
            rgb.push_back(row[x] & 0xff);
        }
    }
    return rgb;
}

}  // namespace

void WriteJpeg(const Picture& picture, const std::filesystem::path& path) {
    const std::vector<unsigned char> rgb = RgbPixels(picture);
    const int dotsPerInch = kDotsPerInch * picture.Scale();
    const std::vector<unsigned char> exif = ExifSegment(dotsPerInch);
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    jpeg::ErrorManager errors;
    const bool encoded = Encode(rgb, picture.Width(), picture.Height(), exif, dotsPerInch, &jpeg,
                                &jpegSize, errors);
    const std::string bytes = encoded ? std::string(reinterpret_cast<char*>(jpeg), jpegSize) : "";
    std::free(jpeg);
    if (!encoded) {
        throw std::runtime_error("cannot encode " + path.string() + ": " + errors.message);
    }

    ReplaceFile(path, bytes);
}

}  // namespace skin
