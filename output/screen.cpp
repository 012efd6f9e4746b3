// The frame and border drawn enlarged into a 16-bit buffer, and the border
// file read. One scaled blit serves both: a straight loop when the block lies
// wholly inside the buffer, a clipped one for buffers smaller than it.
#include "output/screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/fatal.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Draws a srcW x srcH picture with each pixel SX wide and SY tall, its
// top-left corner at origin. pixel(i) gives the RGB565 value of source pixel
// i (row-major) and is called once per source pixel that shows.
template <int SX, int SY, class PixelFn>
void draw_scaled(const Target16& target, ScreenCorner origin, std::int32_t srcW, std::int32_t srcH,
                 PixelFn pixel) {
    const std::ptrdiff_t stride = target.pitch / 2;
    // A row holds pitch / 2 pixels; a pitch narrower than the width would run
    // the last row past the buffer, so the narrower of the two bounds a row.
    const std::int32_t visibleW = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(target.width, stride));
    const std::int32_t visibleH = target.height;
    if (!target.pixels || visibleW <= 0 || visibleH <= 0) return;

    const bool inside = origin.x >= 0 && origin.y >= 0 && origin.x + std::int64_t{srcW} * SX <= visibleW &&
                        origin.y + std::int64_t{srcH} * SY <= visibleH;
    if (inside) {
        for (std::int32_t y = 0; y < srcH; ++y) {
            std::uint16_t* row = target.pixels + (origin.y + std::ptrdiff_t{y} * SY) * stride + origin.x;
            for (std::int32_t x = 0; x < srcW; ++x) {
                const std::uint16_t c = pixel(y * srcW + x);
                for (int sy = 0; sy < SY; ++sy) {
                    for (int sx = 0; sx < SX; ++sx) row[sy * stride + x * SX + sx] = c;
                }
            }
        }
        return;
    }

    // Clipped: only the source pixels whose block meets the buffer, and only
    // the parts of each block inside it.
    const auto first = [](std::int32_t o, int scale) { return o >= 0 ? 0 : (-o) / scale; };
    const auto last = [](std::int32_t o, int scale, std::int32_t limit, std::int32_t src) {
        const std::int64_t n = (std::int64_t{limit} - o + scale - 1) / scale;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, src));
    };
    const std::int32_t xa = first(origin.x, SX), xb = last(origin.x, SX, visibleW, srcW);
    const std::int32_t ya = first(origin.y, SY), yb = last(origin.y, SY, visibleH, srcH);
    for (std::int32_t y = ya; y < yb; ++y) {
        for (std::int32_t x = xa; x < xb; ++x) {
            const std::uint16_t c = pixel(y * srcW + x);
            for (int sy = 0; sy < SY; ++sy) {
                const std::int64_t ty = origin.y + std::int64_t{y} * SY + sy;
                if (ty < 0 || ty >= visibleH) continue;
                for (int sx = 0; sx < SX; ++sx) {
                    const std::int64_t tx = origin.x + std::int64_t{x} * SX + sx;
                    if (tx >= 0 && tx < visibleW) target.pixels[ty * stride + tx] = c;
                }
            }
        }
    }
}

}  // namespace

void draw_frame(const Target16& target, const std::uint32_t* words) {
    draw_scaled<4, 2>(target, frame_origin(target.width, target.height), FRAME_W, FRAME_H,
                      [words](std::int32_t i) { return rgb565_from_word(words[i]); });
}

void draw_border(const Target16& target, std::span<const std::uint8_t, BORDER_BYTES> border) {
    const std::uint8_t* bytes = border.data();
    draw_scaled<2, 2>(target, border_origin(target.width, target.height), BORDER_W, BORDER_H,
                      [bytes](std::int32_t i) {
                          const std::uint8_t* p = bytes + 4 * i;
                          return rgb565_from_rgb8(p[1], p[2], p[3]);
                      });
}

void border_load(std::span<std::uint8_t, BORDER_BYTES> border) {
    File f(std::fopen(BORDER_PATH, "rb"));
    if (!f) fatal_error((std::string("File not found:") + BORDER_PATH).c_str());
    const std::size_t got = std::fread(border.data(), 1, border.size(), f.get());
    std::memset(border.data() + got, 0, border.size() - got);
}
