// The frame and border drawn enlarged into a 16- or 32-bit buffer, and the
// border file read. Every case takes one path, draw_blocks: each visible
// source pixel converted once and stored as a block of sx equal pixels into
// the band's first two visible rows (the blocks at a row's ends cut by the
// screen's edges), the band's other rows copies of the first. The loop is
// built for the baseline and for AVX2 (wide_kernel); its block width is a
// constant where a case runs every frame, so that the stores vectorise:
//
// | Case                       | Block width      | Why                                  |
// |----------------------------|------------------|--------------------------------------|
// | frame, scale 1, any depth  | 4, a constant    | every frame of the recorder and of   |
// |                            |                  | most players                         |
// | frame, scale 2             | 8, a constant    | -fit on a 1920x1080 desktop          |
// | frame, scales 3 to 8       | counted when run | -fit on larger desktops: blocks of   |
// |                            |                  | 12 pixels or more store long runs    |
// | border, scale 1            | 2, a constant    | drawn once a run, but a width of 2   |
// |                            |                  | counted when run took ten times as   |
// |                            |                  | long                                 |
// | border, scales 2 to 8      | counted when run | drawn once a run                     |
// | screens that cut a picture | the same         | the end blocks clipped, the rows not |
// |                            |                  | shown skipped                        |
//
// The conversion to 32 bits is one form for every layout, with a shorter one
// for XRGB8888 (24-bit desktops). The frame at XRGB8888 on byte permutes was
// dropped: it saved 1.65 us a frame at 640x400, 2% of a player's frame on a
// 24-bit desktop (docs/PERFORMANCE.md).
#include "output/screen.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "runtime/dispatch.h"
#include "runtime/fatal.h"
#include "runtime/input_file.h"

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

// The pictures' colours as RGB565 in the high half of a 32-bit value (the
// low half zero): the width vector code works in without packing, and a
// 16-bit target's two equal pixels are then one shift and or away.
//
// A frame word's three terms straight from the word: ((red >> 1) << 11) is
// bits 9-13 of the word in bits 27-31, green << 5 its bits 16-23 in bits
// 21-28, blue >> 1 its bits 25-31 in bits 16-22; their sum kept to 32 bits
// is rgb565_from_word in the high half for every word.
constexpr std::uint32_t rgb565_high_of_word(std::uint32_t word) {
    return ((word << 18) & 0xf8000000) + ((word << 5) & 0x1fe00000) + ((word >> 9) & 0x007f0000);
}
// A border pixel's 4 bytes (ignored, red, green, blue) read as a
// little-endian word: rgb565_from_rgb8 of its bytes 1, 2 and 3.
std::uint32_t rgb565_high_of_border(std::uint32_t word) {
    return ((word << 16) & 0xf8000000) | ((word << 3) & 0x07e00000) | ((word >> 11) & 0x001f0000);
}

// RGB565 (in the high half) as the target's pixels. draw_blocks stores
// Units: two equal 16-bit pixels at a time, or one 32-bit pixel.
struct To16 {
    using Pixel = std::uint16_t;
    using Unit = std::uint32_t;
    static constexpr std::int32_t UNIT_PIXELS = 2;
    static Pixel pixel(std::uint32_t high) { return static_cast<Pixel>(high >> 16); }
    static Unit unit(std::uint32_t high) { return high | high >> 16; }
};
struct To32 {
    using Pixel = std::uint32_t;
    using Unit = std::uint32_t;
    static constexpr std::int32_t UNIT_PIXELS = 1;
    Rgb32Layout layout;
    Pixel pixel(std::uint32_t high) const { return rgb32_from_565(static_cast<std::uint16_t>(high >> 16), layout); }
    Unit unit(std::uint32_t high) const { return pixel(high); }
};
// rgb32_from_565(c, XRGB8888), the layout of 24-bit desktops, in fewer
// steps: red and blue widened together (times 33 puts each channel's top bits
// below it), green on its own. The same for every c (the tests draw all 65536).
struct ToXrgb8888 {
    using Pixel = std::uint32_t;
    using Unit = std::uint32_t;
    static constexpr std::int32_t UNIT_PIXELS = 1;
    static constexpr Pixel pixel(std::uint32_t high) {
        const std::uint32_t c = high >> 16, rb = (c & 0xf81f) + ((c & 0xf81f) << 5);
        return ((rb << 3) & 0xff0000) | ((c << 5) & 0xfc00) | ((c >> 1) & 0x0300) | ((rb >> 2) & 0xff);
    }
    static constexpr Unit unit(std::uint32_t high) { return pixel(high); }
};

// The pictures' pixels, counted from the first one given, rows one after the
// other: high(i) is pixel i's RGB565 in the high half.
struct FramePixels {
    const std::uint32_t* words;
    FramePixels from(std::ptrdiff_t i) const { return {words + i}; }
    std::uint32_t high(std::ptrdiff_t i) const { return rgb565_high_of_word(words[i]); }
};
struct BorderPixels {
    const std::uint8_t* bytes;
    BorderPixels from(std::ptrdiff_t i) const { return {bytes + 4 * i}; }
    std::uint32_t high(std::ptrdiff_t i) const {
        static_assert(std::endian::native == std::endian::little, "byte 1 is bits 8-15 of the word");
        std::uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        return rgb565_high_of_border(w);
    }
};

// Where a picture lands: the visible source columns [x0, x1) from screen
// column left, each a whole block of sx pixels but for a first one cut to
// firstW pixels (lead 1) and a last one cut to lastW (trail 1) by the
// screen's edges; the visible source rows [y0, y1), source row y covering
// screen rows [top(y), bottom(y)).
struct Placement {
    std::int32_t x0, x1, lead, firstW, trail, lastW, sx;
    std::ptrdiff_t left;
    std::int32_t y0, y1, originY, sy, visibleH;
    std::ptrdiff_t top(std::int32_t y) const { return std::max<std::ptrdiff_t>(0, originY + std::ptrdiff_t{y} * sy); }
    std::ptrdiff_t bottom(std::int32_t y) const {
        return std::min<std::ptrdiff_t>(visibleH, originY + std::ptrdiff_t{y + 1} * sy);
    }
};

// Stores n pixels of value v at p and at q (which may be p).
template <class Pixel>
inline void fill_both(Pixel* p, Pixel* q, std::int32_t n, Pixel v) {
    std::fill_n(p, n, v);
    std::fill_n(q, n, v);
}

// The picture, srcW pixels a row, drawn through convert, blocks R wide (or
// sx wide, counted at run time, for R = 0): a band's first two visible rows
// (the same row twice where one shows) stored from the pixels, each
// converted once, its other rows copies of the first.
template <std::int32_t R, class Source, class Convert, class Pixel>
WIDE_KERNEL void draw_blocks(const Rows<Pixel>& to, const Placement& at, std::int32_t srcW, Source source,
                             Convert convert) {
    using Unit = typename Convert::Unit;
    constexpr std::int32_t UNIT_PIXELS = Convert::UNIT_PIXELS;
    const std::int32_t sx = R ? R : at.sx;
    const std::int32_t whole = at.x1 - at.x0 - at.lead - at.trail;
    const std::ptrdiff_t width =
        std::ptrdiff_t{at.lead} * at.firstW + std::ptrdiff_t{whole} * sx + std::ptrdiff_t{at.trail} * at.lastW;
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    for (std::int32_t y = at.y0; y < at.y1; ++y) {
        const Source pixels = source.from(std::ptrdiff_t{y} * srcW + at.x0);
        const std::ptrdiff_t top = at.top(y), bottom = at.bottom(y);
        Pixel* const row = to.pixels + top * to.stride + at.left;
        Pixel* const below = bottom - top > 1 ? row + to.stride : row;
        if (at.lead) fill_both(row, below, at.firstW, convert.pixel(pixels.high(0)));
        Pixel* const p = row + std::ptrdiff_t{at.lead} * at.firstW;
        Pixel* const q = below + std::ptrdiff_t{at.lead} * at.firstW;
        const Source blocks = pixels.from(at.lead);
        LOOP_WITHOUT_OVERLAP
        for (std::int32_t i = 0; i < whole; ++i) {
            const Unit u = convert.unit(blocks.high(i));
            for (std::int32_t k = 0; k < sx; k += UNIT_PIXELS) {
                std::memcpy(p + std::ptrdiff_t{i} * sx + k, &u, sizeof u);
                std::memcpy(q + std::ptrdiff_t{i} * sx + k, &u, sizeof u);
            }
        }
        const std::ptrdiff_t end = std::ptrdiff_t{whole} * sx;
        if (at.trail) fill_both(p + end, q + end, at.lastW, convert.pixel(blocks.high(whole)));
        for (std::ptrdiff_t r = top + 2; r < bottom; ++r) std::memcpy(to.pixels + r * to.stride + at.left, row, bytes);
    }
}

// Draws a srcW x srcH picture with each pixel sx wide and sy tall, its
// top-left corner at origin, clipped to the visible part of the rows.
template <class Pixel, class Source, class Convert>
void draw_scaled(const Rows<Pixel>& to, ScreenCorner origin, std::int32_t srcW, std::int32_t srcH, std::int32_t sx,
                 std::int32_t sy, Source source, Convert convert) {
    if (!to.pixels || to.visibleW <= 0 || to.visibleH <= 0) return;
    const Span xs = visible_span(origin.x, sx, to.visibleW, srcW);
    const Span ys = visible_span(origin.y, sy, to.visibleH, srcH);
    if (xs.first >= xs.last || ys.first >= ys.last) return;
    // Screen columns [left, right) receive the visible source columns.
    const std::int64_t left = std::max<std::int64_t>(0, origin.x + std::int64_t{xs.first} * sx);
    const std::int64_t right = std::min<std::int64_t>(to.visibleW, origin.x + std::int64_t{xs.last} * sx);
    const std::int64_t firstEnd = std::min<std::int64_t>(right, origin.x + std::int64_t{xs.first + 1} * sx);
    const std::int64_t lastStart = std::max<std::int64_t>(left, origin.x + std::int64_t{xs.last - 1} * sx);
    const auto firstW = static_cast<std::int32_t>(firstEnd - left);
    const std::int32_t lead = firstW < sx || xs.last - xs.first == 1 ? 1 : 0;
    const auto lastW = static_cast<std::int32_t>(right - lastStart);
    const std::int32_t trail = xs.last - xs.first > lead && lastW < sx ? 1 : 0;
    const Placement at{xs.first, xs.last, lead, firstW, trail, lastW, sx, static_cast<std::ptrdiff_t>(left),
                       ys.first, ys.last, origin.y, sy, to.visibleH};
    constexpr bool FRAME = std::is_same_v<Source, FramePixels>;
    if (FRAME && sx == 4) {
        wide_kernel<draw_blocks<4, Source, Convert, Pixel>>(to, at, srcW, source, convert);
    } else if (FRAME && sx == 8) {
        wide_kernel<draw_blocks<8, Source, Convert, Pixel>>(to, at, srcW, source, convert);
    } else if (!FRAME && sx == 2) {
        wide_kernel<draw_blocks<2, Source, Convert, Pixel>>(to, at, srcW, source, convert);
    } else {
        wide_kernel<draw_blocks<0, Source, Convert, Pixel>>(to, at, srcW, source, convert);
    }
}

template <class Target, class Convert>
void draw_frame_as(const Target& target, const std::uint32_t* words, std::int32_t scale, Convert convert) {
    draw_scaled(rows_of(target), frame_origin(target.width, target.height, scale), FRAME_W, FRAME_H, 4 * scale,
                2 * scale, FramePixels{words}, convert);
}

template <class Target, class Convert>
void draw_border_as(const Target& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale,
                    Convert convert) {
    draw_scaled(rows_of(target), border_origin(target.width, target.height, scale), BORDER_W, BORDER_H, 2 * scale,
                2 * scale, BorderPixels{border.data()}, convert);
}

// Calls draw with the conversion to a 32-bit layout: the shorter one for
// XRGB8888.
template <class Draw>
void with_rgb32(Rgb32Layout layout, Draw draw) {
    if (layout == XRGB8888) {
        draw(ToXrgb8888{});
    } else {
        draw(To32{layout});
    }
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
    draw_frame_as(target, words, clamp_scale(scale), To16{});
}

void draw_frame(const Target32& target, const std::uint32_t* words, std::int32_t scale) {
    with_rgb32(target.layout, [&](auto convert) { draw_frame_as(target, words, clamp_scale(scale), convert); });
}

void draw_border(const Target16& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale) {
    draw_border_as(target, border, clamp_scale(scale), To16{});
}

void draw_border(const Target32& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale) {
    with_rgb32(target.layout, [&](auto convert) { draw_border_as(target, border, clamp_scale(scale), convert); });
}

void border_load(std::span<std::uint8_t, BORDER_BYTES> border) {
    read_input_file(BORDER_PATH, border);
}
