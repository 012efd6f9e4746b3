// The recorder's file formats: YUV4MPEG2 through a table of every RGB565
// value, PNG through libpng, the WAV header, and the FNV-1a hash.
#include "tools/record/capture.h"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

struct Yuv {
    std::uint8_t y, u, v;
};

// 5- and 6-bit channels widened to 8 bits by repeating their top bits, so
// that 0 stays 0 and the largest value becomes 255.
constexpr std::uint8_t red8(std::uint16_t c) { return static_cast<std::uint8_t>(((c >> 11) << 3) | (c >> 13)); }
constexpr std::uint8_t green8(std::uint16_t c) {
    return static_cast<std::uint8_t>((((c >> 5) & 63) << 2) | (((c >> 5) & 63) >> 4));
}
constexpr std::uint8_t blue8(std::uint16_t c) { return static_cast<std::uint8_t>(((c & 31) << 3) | ((c & 31) >> 2)); }

// BT.601 studio range in 8.8 fixed point, integers only, so that every
// machine writes the same bytes: Y 16..235, U and V 16..240.
constexpr Yuv yuv_of(std::uint16_t c) {
    const int r = red8(c), g = green8(c), b = blue8(c);
    return {static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
            static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
            static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

const std::array<Yuv, 65536>& yuv_table() {
    static const std::array<Yuv, 65536> table = [] {
        std::array<Yuv, 65536> t{};
        for (std::uint32_t c = 0; c < 65536; ++c) t[c] = yuv_of(static_cast<std::uint16_t>(c));
        return t;
    }();
    return table;
}

void put_le(std::uint8_t* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void y4m_write_header(std::FILE* out, std::int32_t fps) {
    std::fprintf(out, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C420jpeg\n", static_cast<int>(SCREEN_W),
                 static_cast<int>(SCREEN_H), static_cast<int>(fps));
}

bool y4m_write_frame(std::FILE* out, ScreenPixels screen) {
    // One frame's planes, kept between calls: no allocation per frame.
    static std::array<std::uint8_t, SCREEN_W * SCREEN_H * 3 / 2> planes;
    const auto& table = yuv_table();
    std::uint8_t* lumaPlane = planes.data();
    std::uint8_t* uPlane = lumaPlane + SCREEN_W * SCREEN_H;
    std::uint8_t* vPlane = uPlane + SCREEN_W * SCREEN_H / 4;
    for (std::int32_t y = 0; y < SCREEN_H; y += 2) {
        const std::uint16_t* top = screen.data() + y * SCREEN_W;
        const std::uint16_t* bottom = top + SCREEN_W;
        for (std::int32_t x = 0; x < SCREEN_W; x += 2) {
            const Yuv a = table[top[x]], b = table[top[x + 1]], c = table[bottom[x]], d = table[bottom[x + 1]];
            lumaPlane[y * SCREEN_W + x] = a.y;
            lumaPlane[y * SCREEN_W + x + 1] = b.y;
            lumaPlane[(y + 1) * SCREEN_W + x] = c.y;
            lumaPlane[(y + 1) * SCREEN_W + x + 1] = d.y;
            const std::int32_t i = (y / 2) * (SCREEN_W / 2) + x / 2;
            uPlane[i] = static_cast<std::uint8_t>((a.u + b.u + c.u + d.u + 2) >> 2);
            vPlane[i] = static_cast<std::uint8_t>((a.v + b.v + c.v + d.v + 2) >> 2);
        }
    }
    return std::fputs("FRAME\n", out) >= 0 && std::fwrite(planes.data(), 1, planes.size(), out) == planes.size();
}

bool png_write_rgb565(std::FILE* out, std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports its errors by a jump back here; the row buffer is made
    // before it and freed on the way out of the function.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const std::uint16_t c = pixels[y * static_cast<std::size_t>(width) + x];
            row[3 * x] = red8(c);
            row[3 * x + 1] = green8(c);
            row[3 * x + 2] = blue8(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool png_write_screen(std::FILE* out, ScreenPixels screen) { return png_write_rgb565(out, screen, SCREEN_W, SCREEN_H); }

void wav_write_header(std::FILE* out, std::int64_t samples) {
    constexpr std::uint32_t RATE = 44100;
    const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
    std::uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    put_le(h + 4, 36 + dataBytes, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);        // fmt chunk size
    put_le(h + 20, 1, 2);         // PCM
    put_le(h + 22, 1, 2);         // mono
    put_le(h + 24, RATE, 4);
    put_le(h + 28, RATE * 2, 4);  // bytes per second
    put_le(h + 32, 2, 2);         // bytes per sample frame
    put_le(h + 34, 16, 2);        // bits per sample
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, dataBytes, 4);
    std::fwrite(h, 1, sizeof h, out);
}
