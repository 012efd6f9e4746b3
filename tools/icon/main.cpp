// sixbit-icon: one of the show's pictures as the program's icon, a PNG of the
// picture's own pixels (its 6-bit palette widened to 8 bits a channel), cut
// to a centred square when the picture is not one. Run by the build on the
// generated assets; not installed.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"

namespace {

std::uint8_t widen6(std::uint32_t v) { return static_cast<std::uint8_t>((v & 63) << 2 | (v & 63) >> 4); }

bool write_png(const char* path, std::int32_t side, const std::vector<std::uint8_t>& rgb) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (std::int32_t y = 0; y < side; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * side * 3]);
        png_write_end(png, nullptr);
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("Usage: sixbit-icon PICTURE.pcx ICON.png\n", stderr);
        return 2;
    }
    Bitmap* picture = pcx_load(argv[1]);  // a bad file ends the run with its line
    if (picture->depth != DEPTH_CLUT) {
        std::fprintf(stderr, "sixbit-icon: %s is not an 8-bit picture\n", argv[1]);
        bitmap_destroy(picture);
        return 1;
    }
    const std::int32_t side = std::min(picture->width, picture->height);
    const std::int32_t x0 = (picture->width - side) / 2, y0 = (picture->height - side) / 2;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(side) * side * 3);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const std::uint32_t c =
                picture->basePalette[picture->indices()[static_cast<std::size_t>(y0 + y) * picture->width + x0 + x]];
            rgb.insert(rgb.end(), {widen6(c >> 8), widen6(c >> 16), widen6(c >> 24)});
        }
    }
    bitmap_destroy(picture);
    if (!write_png(argv[2], side, rgb)) {
        std::fprintf(stderr, "sixbit-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
