// The frame and border drawn enlarged into a 16- or 32-bit buffer, and the
// border file read. One scaled blit serves all: each source pixel converted
// once, its first screen row written, the other rows of its band copied.
#include "output/screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "runtime/fatal.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A target as rows of pixels: stride pixels apart, the first visibleW of each
// and visibleH rows writable.
template <class Pixel>
struct Rows {
    Pixel* pixels;
    std::ptrdiff_t stride;
    std::int32_t visibleW;
    std::int32_t visibleH;
};

template <class Target>
auto rows_of(const Target& target) {
    using Pixel = std::remove_pointer_t<decltype(target.pixels)>;
    const std::ptrdiff_t stride = target.pitch / static_cast<std::int32_t>(sizeof(Pixel));
    // A row holds pitch / sizeof(Pixel) pixels; a pitch narrower than the
    // width would run the last row past the buffer, so the narrower of the
    // two bounds a row.
    const auto visibleW = static_cast<std::int32_t>(std::clamp<std::ptrdiff_t>(stride, 0, target.width));
    return Rows<Pixel>{target.pixels, stride, visibleW, std::max(target.height, 0)};
}

// The source pixels [first, last) whose blocks of `scale` screen pixels,
// starting at screen position origin, meet [0, limit).
struct Span {
    std::int32_t first, last;
};
Span visible_span(std::int32_t origin, std::int32_t scale, std::int32_t limit, std::int32_t count) {
    const std::int64_t first = origin >= 0 ? 0 : (-std::int64_t{origin}) / scale;
    const std::int64_t last = (std::int64_t{limit} - origin + scale - 1) / scale;
    return {static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, count)),
            static_cast<std::int32_t>(std::clamp<std::int64_t>(last, 0, count))};
}

// Draws a srcW x srcH picture with each pixel sx wide and sy tall, its
// top-left corner at origin, clipped to the visible part of the rows.
// pixel(i) gives the screen value of source pixel i (row-major) and is called
// once per source pixel that shows.
template <class Pixel, class PixelFn>
void draw_scaled(const Rows<Pixel>& to, ScreenCorner origin, std::int32_t srcW, std::int32_t srcH, std::int32_t sx,
                 std::int32_t sy, PixelFn pixel) {
    if (!to.pixels || to.visibleW <= 0 || to.visibleH <= 0) return;
    const Span xs = visible_span(origin.x, sx, to.visibleW, srcW);
    const Span ys = visible_span(origin.y, sy, to.visibleH, srcH);
    if (xs.first >= xs.last || ys.first >= ys.last) return;

    // Screen columns [left, right) receive the visible source columns.
    const std::int64_t left = std::max<std::int64_t>(0, origin.x + std::int64_t{xs.first} * sx);
    const std::int64_t right = std::min<std::int64_t>(to.visibleW, origin.x + std::int64_t{xs.last} * sx);
    const bool wholeRow = left == origin.x + std::int64_t{xs.first} * sx &&
                          right == origin.x + std::int64_t{xs.last} * sx;
    for (std::int32_t y = ys.first; y < ys.last; ++y) {
        const std::int64_t top = std::max<std::int64_t>(0, origin.y + std::int64_t{y} * sy);
        const std::int64_t bottom = std::min<std::int64_t>(to.visibleH, origin.y + std::int64_t{y + 1} * sy);
        Pixel* row = to.pixels + top * to.stride;
        if (wholeRow && sx == 4) {
            // The frame at scale 1, the path taken every frame.
            Pixel* p = row + left;
            for (std::int32_t x = xs.first; x < xs.last; ++x, p += 4) {
                const Pixel c = pixel(y * srcW + x);
                p[0] = c;
                p[1] = c;
                p[2] = c;
                p[3] = c;
            }
        } else if (wholeRow) {
            Pixel* p = row + left;
            for (std::int32_t x = xs.first; x < xs.last; ++x, p += sx) std::fill_n(p, sx, pixel(y * srcW + x));
        } else {
            for (std::int32_t x = xs.first; x < xs.last; ++x) {
                const std::int64_t a = std::max<std::int64_t>(left, origin.x + std::int64_t{x} * sx);
                const std::int64_t b = std::min<std::int64_t>(right, origin.x + std::int64_t{x + 1} * sx);
                std::fill(row + a, row + b, pixel(y * srcW + x));
            }
        }
        const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(Pixel);
        for (std::int64_t r = top + 1; r < bottom; ++r) std::memcpy(to.pixels + r * to.stride + left, row + left, bytes);
    }
}

template <class Target, class Convert>
void draw_frame_as(const Target& target, const std::uint32_t* words, std::int32_t scale, Convert convert) {
    draw_scaled(rows_of(target), frame_origin(target.width, target.height, scale), FRAME_W, FRAME_H, 4 * scale,
                2 * scale, [words, convert](std::int32_t i) { return convert(rgb565_from_word(words[i])); });
}

template <class Target, class Convert>
void draw_border_as(const Target& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale,
                    Convert convert) {
    const std::uint8_t* bytes = border.data();
    draw_scaled(rows_of(target), border_origin(target.width, target.height, scale), BORDER_W, BORDER_H, 2 * scale,
                2 * scale, [bytes, convert](std::int32_t i) {
                    const std::uint8_t* p = bytes + 4 * i;
                    return convert(rgb565_from_rgb8(p[1], p[2], p[3]));
                });
}

std::int32_t clamp_scale(std::int32_t scale) { return std::clamp(scale, 1, SCALE_MAX); }

}  // namespace

ScreenRect frame_rect(std::int32_t width, std::int32_t height, std::int32_t scale) {
    scale = clamp_scale(scale);
    const ScreenCorner o = frame_origin(width, height, scale);
    const std::int32_t x0 = std::clamp(o.x, 0, std::max(width, 0));
    const std::int32_t y0 = std::clamp(o.y, 0, std::max(height, 0));
    const std::int32_t x1 = std::clamp(o.x + 4 * FRAME_W * scale, x0, std::max(width, 0));
    const std::int32_t y1 = std::clamp(o.y + 2 * FRAME_H * scale, y0, std::max(height, 0));
    return {x0, y0, x1 - x0, y1 - y0};
}

std::int32_t fit_scale(std::int32_t width, std::int32_t height) {
    return clamp_scale(std::min(width / SCREEN_MIN_W, height / SCREEN_MIN_H));
}

void draw_frame(const Target16& target, const std::uint32_t* words, std::int32_t scale) {
    draw_frame_as(target, words, clamp_scale(scale), [](std::uint16_t c) { return c; });
}

void draw_frame(const Target32& target, const std::uint32_t* words, std::int32_t scale) {
    const Rgb32Layout layout = target.layout;
    draw_frame_as(target, words, clamp_scale(scale), [layout](std::uint16_t c) { return rgb32_from_565(c, layout); });
}

void draw_border(const Target16& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale) {
    draw_border_as(target, border, clamp_scale(scale), [](std::uint16_t c) { return c; });
}

void draw_border(const Target32& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale) {
    const Rgb32Layout layout = target.layout;
    draw_border_as(target, border, clamp_scale(scale), [layout](std::uint16_t c) { return rgb32_from_565(c, layout); });
}

void border_load(std::span<std::uint8_t, BORDER_BYTES> border) {
    File f(std::fopen(BORDER_PATH, "rb"));
    if (!f) fatal_error((std::string("File not found:") + BORDER_PATH).c_str());
    const std::size_t got = std::fread(border.data(), 1, border.size(), f.get());
    std::memset(border.data() + got, 0, border.size() - got);
}
