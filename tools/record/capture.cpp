// The recorder's file formats: YUV4MPEG2 through a table of every RGB565
// value (the border once, the frame from its words), PNG through libpng, the
// WAV header, and whole-pixel enlargement.
#include "tools/record/capture.h"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// The first screen row of the frame at scale 1.
constexpr std::size_t FRAME_TOP = static_cast<std::size_t>(frame_origin(SCREEN_W, SCREEN_H).y);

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

// The table again with each colour as the bytes of its block in a row of the
// frame at scale 1: the four luma samples, and the two U and the two V
// samples (every byte of a field the same sample).
struct BlockBytes {
    std::uint32_t luma;
    std::uint16_t u, v;
};
const std::array<BlockBytes, 65536>& block_table() {
    static const std::array<BlockBytes, 65536> table = [] {
        std::array<BlockBytes, 65536> t{};
        for (std::uint32_t c = 0; c < 65536; ++c) {
            const Yuv yuv = yuv_of(static_cast<std::uint16_t>(c));
            t[c] = {yuv.y * 0x01010101u, static_cast<std::uint16_t>(yuv.u * 0x0101u),
                    static_cast<std::uint16_t>(yuv.v * 0x0101u)};
        }
        return t;
    }();
    return table;
}

void put_le(std::uint8_t* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void y4m_write_header(std::FILE* out, std::int32_t fps, std::int32_t scale) {
    std::fprintf(out, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C420jpeg\n", static_cast<int>(SCREEN_W * scale),
                 static_cast<int>(SCREEN_H * scale), static_cast<int>(fps));
}

void y4m_convert(std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height,
                 std::uint8_t* planes) {
    const auto& table = yuv_table();
    const std::size_t w = static_cast<std::size_t>(width);
    std::uint8_t* lumaPlane = planes;
    std::uint8_t* uPlane = lumaPlane + w * static_cast<std::size_t>(height);
    std::uint8_t* vPlane = uPlane + w * static_cast<std::size_t>(height) / 4;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); y += 2) {
        const std::uint16_t* top = pixels.data() + y * w;
        const std::uint16_t* bottom = top + w;
        for (std::size_t x = 0; x < w; x += 2) {
            const Yuv a = table[top[x]], b = table[top[x + 1]], c = table[bottom[x]], d = table[bottom[x + 1]];
            lumaPlane[y * w + x] = a.y;
            lumaPlane[y * w + x + 1] = b.y;
            lumaPlane[(y + 1) * w + x] = c.y;
            lumaPlane[(y + 1) * w + x + 1] = d.y;
            const std::size_t i = (y / 2) * (w / 2) + x / 2;
            uPlane[i] = static_cast<std::uint8_t>((a.u + b.u + c.u + d.u + 2) >> 2);
            vPlane[i] = static_cast<std::uint8_t>((a.v + b.v + c.v + d.v + 2) >> 2);
        }
    }
}

Y4mFrame::Y4mFrame(ScreenPixels screen, std::int32_t scale)
    : scale_(scale),
      bytes_(6 + static_cast<std::size_t>(SCREEN_W * SCREEN_H) * 3 / 2 * scale * scale) {
    std::memcpy(bytes_.data(), "FRAME\n", 6);
    if (scale == 1) {
        y4m_convert(screen, SCREEN_W, SCREEN_H, bytes_.data() + 6);
        return;
    }
    std::vector<std::uint16_t> large(static_cast<std::size_t>(SCREEN_W * SCREEN_H) * scale * scale);
    enlarge_rgb565(screen, SCREEN_W, SCREEN_H, scale, large.data());
    y4m_convert(large, SCREEN_W * scale, SCREEN_H * scale, bytes_.data() + 6);
}

void Y4mFrame::set_frame(ScreenPixels screen) {
    const std::int32_t n = scale_;
    const std::size_t w = static_cast<std::size_t>(SCREEN_W * n), h = static_cast<std::size_t>(SCREEN_H * n);
    std::uint8_t* lumaPlane = bytes_.data() + 6;
    std::uint8_t* uPlane = lumaPlane + w * h;
    std::uint8_t* vPlane = uPlane + w * h / 4;
    // The frame spans the screen's width from an even row: a frame pixel is
    // 4N x 2N luma samples from (4N x, top + 2N y), 2N x N chroma samples.
    const ScreenCorner at = frame_origin(SCREEN_W * n, SCREEN_H * n, n);
    static_assert(FRAME_W * 4 == SCREEN_W, "the frame covers the screen's width");
    const std::size_t lumaW = 4 * static_cast<std::size_t>(n), chromaW = 2 * static_cast<std::size_t>(n);
    for (std::size_t y = 0; y < static_cast<std::size_t>(FRAME_H); ++y) {
        std::uint8_t* luma = lumaPlane + (static_cast<std::size_t>(at.y) + 2 * n * y) * w;
        std::uint8_t* u = uPlane + (static_cast<std::size_t>(at.y / 2) + n * y) * (w / 2);
        std::uint8_t* v = vPlane + (static_cast<std::size_t>(at.y / 2) + n * y) * (w / 2);
        // The frame pixels of the row as the screen has them in RGB565: the
        // first pixel of each block.
        const std::uint16_t* row = screen.data() + (FRAME_TOP + 2 * y) * SCREEN_W;
        if (n == 1) {
            const auto& blocks = block_table();
            for (std::size_t x = 0; x < static_cast<std::size_t>(FRAME_W); ++x) {
                const BlockBytes& c = blocks[row[4 * x]];
                std::memcpy(luma + 4 * x, &c.luma, 4);
                std::memcpy(u + 2 * x, &c.u, 2);
                std::memcpy(v + 2 * x, &c.v, 2);
            }
        } else {
            const auto& table = yuv_table();
            for (std::size_t x = 0; x < static_cast<std::size_t>(FRAME_W); ++x) {
                const Yuv c = table[row[4 * x]];
                std::memset(luma + lumaW * x, c.y, lumaW);
                std::memset(u + chromaW * x, c.u, chromaW);
                std::memset(v + chromaW * x, c.v, chromaW);
            }
        }
        // The rest of the block's rows repeat the first.
        for (std::size_t r = 1; r < 2 * static_cast<std::size_t>(n); ++r) std::memcpy(luma + r * w, luma, w);
        for (std::size_t r = 1; r < static_cast<std::size_t>(n); ++r) {
            std::memcpy(u + r * (w / 2), u, w / 2);
            std::memcpy(v + r * (w / 2), v, w / 2);
        }
    }
}

bool y4m_write_frame(std::FILE* out, const Y4mFrame& frame) {
    const auto bytes = frame.bytes();
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

bool y4m_write_frame(std::FILE* out, ScreenPixels screen) {
    // One frame's planes, kept between calls: no allocation per frame.
    static std::array<std::uint8_t, SCREEN_W * SCREEN_H * 3 / 2> planes;
    y4m_convert(screen, SCREEN_W, SCREEN_H, planes.data());
    return std::fputs("FRAME\n", out) >= 0 && std::fwrite(planes.data(), 1, planes.size(), out) == planes.size();
}

void enlarge_rgb565(std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height,
                    std::int32_t scale, std::uint16_t* out) {
    const std::size_t w = static_cast<std::size_t>(width), n = static_cast<std::size_t>(scale);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint16_t* first = out + y * n * w * n;
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t i = 0; i < n; ++i) first[x * n + i] = pixels[y * w + x];
        for (std::size_t r = 1; r < n; ++r) std::memcpy(first + r * w * n, first, w * n * 2);
    }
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
