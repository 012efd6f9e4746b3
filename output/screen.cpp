// The frame and border drawn enlarged into a 16- or 32-bit buffer, and the
// border file read. One scaled blit serves all: each source pixel converted
// once, its first screen row written, the other rows of its band copied. The
// common cases (the frame at scales 1 and 2, the border at scale 1) write
// each band's first two rows in one vectorised pass, every band in one call;
// the frame at XRGB8888 on byte permutes where the processor has them.
#include "output/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "runtime/dispatch.h"
#include "runtime/fatal.h"

#if HAVE_BYTE_PERMUTES
#include <immintrin.h>
#endif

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

// RGB565 (in the high half) as the target's pixels. The band kernels below
// store Units: two equal 16-bit pixels at a time, or one 32-bit pixel.
struct To16 {
    using Pixel = std::uint16_t;
    using Unit = std::uint32_t;
    Pixel pixel(std::uint32_t high) const { return static_cast<Pixel>(high >> 16); }
    Unit unit(std::uint32_t high) const { return high | high >> 16; }
};
struct To32 {
    using Pixel = std::uint32_t;
    using Unit = std::uint32_t;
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
    constexpr Pixel pixel(std::uint32_t high) const {
        const std::uint32_t c = high >> 16, rb = (c & 0xf81f) + ((c & 0xf81f) << 5);
        return ((rb << 3) & 0xff0000) | ((c << 5) & 0xfc00) | ((c >> 1) & 0x0300) | ((rb >> 2) & 0xff);
    }
    constexpr Unit unit(std::uint32_t high) const { return pixel(high); }
};

// The pictures' pixels, counted from the first one given, rows one after the
// other: pixel(i) and unit(i) give pixel i in the target's form.
template <class Convert>
struct FrameWords {
    static constexpr std::int32_t BLOCK = 4;  // pixels wide at scale 1
    const std::uint32_t* words;
    Convert convert;
    FrameWords from(std::int32_t i) const { return {words + i, convert}; }
    auto pixel(std::int32_t i) const { return convert.pixel(rgb565_high_of_word(words[i])); }
    auto unit(std::int32_t i) const { return convert.unit(rgb565_high_of_word(words[i])); }
};
template <class Convert>
struct BorderBytes {
    static constexpr std::int32_t BLOCK = 2;
    const std::uint8_t* bytes;
    Convert convert;
    std::uint32_t word(std::int32_t i) const {
        static_assert(std::endian::native == std::endian::little, "byte 1 is bits 8-15 of the word");
        std::uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        return w;
    }
    BorderBytes from(std::int32_t i) const { return {bytes + 4 * i, convert}; }
    auto pixel(std::int32_t i) const { return convert.pixel(rgb565_high_of_border(word(i))); }
    auto unit(std::int32_t i) const { return convert.unit(rgb565_high_of_border(word(i))); }
};

// Whole bands in a row: `bands` source rows of `count` pixels (srcW apart,
// from the source's first pixel), each band sy screen rows tall from `row`
// on, every pixel shown whole, screen rows `stride` pixels apart.
template <class Pixel>
struct BandRun {
    Pixel* row;
    std::ptrdiff_t stride;
    std::int32_t count, bands, srcW, sy;
};

// A band's first two rows: count source pixels drawn R wide into row and
// below, each converted once and stored 2R times.
template <std::int32_t R, class Source, class Pixel>
[[gnu::always_inline]] inline void two_rows(const Source& source, std::int32_t count, Pixel* __restrict row,
                                            Pixel* __restrict below) {
    using Unit = decltype(source.unit(0));
    constexpr std::int32_t UNIT_PIXELS = sizeof(Unit) / sizeof(Pixel);
    LOOP_WITHOUT_OVERLAP
    for (std::int32_t i = 0; i < count; ++i) {
        const Unit u = source.unit(i);
        for (std::int32_t k = 0; k < R; k += UNIT_PIXELS) {
            std::memcpy(row + R * i + k, &u, sizeof u);
            std::memcpy(below + R * i + k, &u, sizeof u);
        }
    }
}

// The common bands, blocks R wide: the first two rows of each in one pass
// (a plain loop for the vectoriser, built also for AVX2: runtime/dispatch.h),
// the others copies.
template <std::int32_t R, class Source, class Pixel>
WIDE_KERNEL void draw_bands(Source source, BandRun<Pixel> run) {
    Pixel* row = run.row;
    if (run.sy == 2) {
        // Scale 1 on its own: without the copies' calls in the band loop,
        // GCC sets the pixel loop up more cheaply (a tenth fewer instructions
        // a frame).
        for (std::int32_t b = 0; b < run.bands; ++b, row += 2 * run.stride)
            two_rows<R>(source.from(b * run.srcW), run.count, row, row + run.stride);
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(run.count) * R * sizeof(Pixel);
    for (std::int32_t b = 0; b < run.bands; ++b, row += run.sy * run.stride) {
        two_rows<R>(source.from(b * run.srcW), run.count, row, row + run.stride);
        for (std::int32_t r = 2; r < run.sy; ++r) std::memcpy(row + r * run.stride, row, bytes);
    }
}

#if HAVE_BYTE_PERMUTES
// XRGB8888 on byte permutes, 16 pixels a step. Where a word's red, green and
// blue fields are all 0..63, as the frame's arithmetic keeps them, each byte
// of its pixel follows one field alone: blue (byte 0) the word's byte 3,
// green (byte 1) its byte 2, red (byte 2) its byte 1; the fourth field drops
// out. Three tables of 64 bytes, a permute each, convert such words; 16
// words holding a larger field take the arithmetic.
constexpr auto XRGB_CHANNEL_TABLES = [] {
    std::array<std::array<std::uint8_t, 64>, 3> tables{};  // pixel bytes 0, 1 and 2
    for (std::uint32_t v = 0; v < 64; ++v)
        for (int b = 0; b < 3; ++b)
            tables[b][v] = static_cast<std::uint8_t>(ToXrgb8888{}.pixel(rgb565_high_of_word(v << (24 - 8 * b))) >>
                                                     (8 * b));
    return tables;
}();

// Within each word, the word's bytes 3, 2 and 1 moved to bytes 0, 1 and 2:
// the indices into the three tables.
constexpr auto CHANNEL_ORDER = [] {
    std::array<std::uint8_t, 64> order{};
    for (int k = 0; k < 64; ++k) order[k] = static_cast<std::uint8_t>((k & ~3) + 3 - (k & 3));
    return order;
}();

struct XrgbTables {
    __m512i blue, green, red, order;
};

// The pixels of 16 words.
BYTE_PERMUTE_KERNEL inline __m512i xrgb_pixels(const XrgbTables& tables, __m512i words) {
    if (_mm512_test_epi32_mask(words, _mm512_set1_epi32(static_cast<int>(0xC0C0C000u))) != 0) {
        alignas(64) std::uint32_t lanes[16];
        _mm512_store_si512(lanes, words);
        for (std::uint32_t& w : lanes) w = ToXrgb8888{}.pixel(rgb565_high_of_word(w));
        return _mm512_load_si512(lanes);
    }
    const __m512i index = _mm512_shuffle_epi8(words, tables.order);
    __m512i pixels = _mm512_maskz_permutexvar_epi8(0x1111111111111111u, index, tables.blue);
    pixels = _mm512_mask_permutexvar_epi8(pixels, 0x2222222222222222u, index, tables.green);
    return _mm512_mask_permutexvar_epi8(pixels, 0x4444444444444444u, index, tables.red);
}

// Line j of a band's ROWS screen rows, the first starting s pixels past
// line, the others `pitch` bytes apart, picked from two blocks' pixels: the
// lanes of its pixels 0..screenPixels - 1.
template <std::int32_t ROWS>
BYTE_PERMUTE_KERNEL inline void store_line(std::uintptr_t line, std::ptrdiff_t pitch, std::int32_t j, std::int32_t s,
                                           std::int32_t screenPixels, __m512i before, __m512i picks, __m512i block) {
    const __m512i pixels = _mm512_permutex2var_epi32(before, picks, block);
    const std::int32_t first = std::max(s - 16 * j, 0), end = std::min(screenPixels + s - 16 * j, 16);
    const __mmask16 live = end <= first ? 0 : static_cast<__mmask16>(((1u << end) - 1) & ~((1u << first) - 1));
    for (std::int32_t r = 0; r < ROWS; ++r)
        _mm512_mask_storeu_epi32(reinterpret_cast<void*>(line + r * pitch + 64 * static_cast<std::uintptr_t>(j)), live,
                                 pixels);
}

// A band, each source pixel R wide and R / 2 rows tall, every row written
// from the registers. Every store fills one cache line of the first row, the
// first and the last only in part, whatever the row's alignment (stores
// across two lines ran slower): the row starts s pixels past a line
// boundary, so line j of the row holds screen pixels 16j - s to 16j - s + 15,
// and the lines that source block b covers take their pixels from that block
// and the one before, through one two-table permute each.
template <std::int32_t R>
BYTE_PERMUTE_KERNEL void band_xrgb(const std::uint32_t* words, std::int32_t count, std::uint32_t* row,
                                   std::ptrdiff_t stride) {
    const XrgbTables tables{_mm512_loadu_si512(XRGB_CHANNEL_TABLES[0].data()),
                            _mm512_loadu_si512(XRGB_CHANNEL_TABLES[1].data()),
                            _mm512_loadu_si512(XRGB_CHANNEL_TABLES[2].data()),
                            _mm512_loadu_si512(CHANNEL_ORDER.data())};
    const auto s = static_cast<std::int32_t>((reinterpret_cast<std::uintptr_t>(row) & 63) / 4);
    const std::uintptr_t line = reinterpret_cast<std::uintptr_t>(row) - 4 * s;
    const std::ptrdiff_t pitch = stride * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    // Line t of a block's R lines takes screen pixel 16t - s + k of the
    // block from word (16t - s + k) / R of it, counted from 16 words before
    // it: lanes 0..15 the block before, 16..31 the block.
    __m512i picks[R];
    const __m512i lane = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    for (std::int32_t t = 0; t < R; ++t)
        picks[t] = _mm512_maskz_srli_epi32(0xFFFF, _mm512_add_epi32(lane, _mm512_set1_epi32(16 * t - s + 16 * R)),
                                           std::countr_zero(unsigned{R}));
    const std::int32_t screenPixels = R * count;
    __m512i before = _mm512_setzero_si512();
    std::int32_t b = 0;
    for (; 16 * b < count; ++b) {
        const std::int32_t left = count - 16 * b;
        const __mmask16 live = left >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
        const __m512i pixels = xrgb_pixels(tables, _mm512_maskz_loadu_epi32(live, words + 16 * b));
        for (std::int32_t t = 0; t < R; ++t)
            store_line<R / 2>(line, pitch, R * b + t, s, screenPixels, before, picks[t], pixels);
        before = pixels;
    }
    // The line the row's end runs into when the row starts past a boundary.
    if (s != 0) store_line<R / 2>(line, pitch, R * b, s, screenPixels, before, picks[0], _mm512_setzero_si512());
}

// Whole bands at XRGB8888, blocks R wide and R / 2 rows tall.
template <std::int32_t R>
BYTE_PERMUTE_KERNEL void draw_bands_xrgb(const std::uint32_t* words, BandRun<std::uint32_t> run) {
    for (std::int32_t b = 0; b < run.bands; ++b)
        band_xrgb<R>(words + b * run.srcW, run.count, run.row + b * run.sy * run.stride, run.stride);
}
#endif

// Draws whole bands with a band kernel where one serves: the frame at scale
// 1 (the recorder and most players) and 2 (a 1920x1080 desktop with -fit),
// the border at scale 1. False where none does.
template <class Convert, class Pixel>
bool draw_whole_bands(const FrameWords<Convert>& source, std::int32_t sx, const BandRun<Pixel>& run) {
#if HAVE_BYTE_PERMUTES
    if constexpr (std::is_same_v<Convert, ToXrgb8888>) {
        if ((sx == 4 || sx == 8) && run.sy == sx / 2 && has_byte_permutes()) {
            if (sx == 4)
                draw_bands_xrgb<4>(source.words, run);
            else
                draw_bands_xrgb<8>(source.words, run);
            return true;
        }
    }
#endif
    using Source = FrameWords<Convert>;
    if (sx == 4) {
        wide_kernel<draw_bands<4, Source, Pixel>>(source, run);
    } else if (sx == 8) {
        wide_kernel<draw_bands<8, Source, Pixel>>(source, run);
    } else {
        return false;
    }
    return true;
}
template <class Convert, class Pixel>
bool draw_whole_bands(const BorderBytes<Convert>& source, std::int32_t sx, const BandRun<Pixel>& run) {
    if (sx != 2) return false;
    wide_kernel<draw_bands<2, BorderBytes<Convert>, Pixel>>(source, run);
    return true;
}

// Any other row of whole blocks: count source pixels, each sx wide, from p
// on. A block is C equal pixels repeated sx / C times (sx a multiple of C),
// so that every store has a size the compiler knows.
template <std::int32_t C, class Source, class Pixel>
void fill_blocks(const Source& source, std::int32_t count, std::int32_t sx, Pixel* p) {
    const std::int32_t repeats = sx / C;
    for (std::int32_t i = 0; i < count; ++i) {
        std::array<Pixel, C> block;
        block.fill(source.pixel(i));
        for (std::int32_t r = 0; r < repeats; ++r, p += C) std::memcpy(p, block.data(), sizeof block);
    }
}

// Draws a srcW x srcH picture with each pixel sx wide and sy tall, its
// top-left corner at origin, clipped to the visible part of the rows. Each
// source pixel that shows is converted once per band: the band's first row is
// drawn, the other rows are copies. The bands shown whole go to a band kernel
// in one call where one serves.
template <class Pixel, class Source>
void draw_scaled(const Rows<Pixel>& to, ScreenCorner origin, std::int32_t srcW, std::int32_t srcH, std::int32_t sx,
                 std::int32_t sy, const Source& source) {
    if (!to.pixels || to.visibleW <= 0 || to.visibleH <= 0) return;
    const Span xs = visible_span(origin.x, sx, to.visibleW, srcW);
    const Span ys = visible_span(origin.y, sy, to.visibleH, srcH);
    if (xs.first >= xs.last || ys.first >= ys.last) return;

    // Screen columns [left, right) receive the visible source columns.
    const std::int64_t left = std::max<std::int64_t>(0, origin.x + std::int64_t{xs.first} * sx);
    const std::int64_t right = std::min<std::int64_t>(to.visibleW, origin.x + std::int64_t{xs.last} * sx);
    const bool wholeRow = left == origin.x + std::int64_t{xs.first} * sx &&
                          right == origin.x + std::int64_t{xs.last} * sx;
    const std::int32_t count = xs.last - xs.first;

    // The bands [whole.first, whole.last) have every row on screen.
    Span whole{ys.first, ys.first};
    if (wholeRow) {
        const std::int64_t first = origin.y >= 0 ? 0 : (-std::int64_t{origin.y} + sy - 1) / sy;
        const std::int64_t last = (std::int64_t{to.visibleH} - origin.y) / sy;
        whole = {static_cast<std::int32_t>(std::clamp<std::int64_t>(first, ys.first, ys.last)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(last, ys.first, ys.last))};
        if (whole.first < whole.last) {
            const BandRun<Pixel> run{to.pixels + (origin.y + std::int64_t{whole.first} * sy) * to.stride + left,
                                     to.stride, count, whole.last - whole.first, srcW, sy};
            if (!draw_whole_bands(source.from(whole.first * srcW + xs.first), sx, run)) whole = {ys.first, ys.first};
        }
    }

    for (std::int32_t y = ys.first; y < ys.last; ++y) {
        if (y >= whole.first && y < whole.last) continue;
        const std::int64_t top = std::max<std::int64_t>(0, origin.y + std::int64_t{y} * sy);
        const std::int64_t bottom = std::min<std::int64_t>(to.visibleH, origin.y + std::int64_t{y + 1} * sy);
        Pixel* row = to.pixels + top * to.stride;
        if (wholeRow) {
            fill_blocks<Source::BLOCK>(source.from(y * srcW + xs.first), count, sx, row + left);
        } else {
            for (std::int32_t x = xs.first; x < xs.last; ++x) {
                const std::int64_t a = std::max<std::int64_t>(left, origin.x + std::int64_t{x} * sx);
                const std::int64_t b = std::min<std::int64_t>(right, origin.x + std::int64_t{x + 1} * sx);
                std::fill(row + a, row + b, source.pixel(y * srcW + x));
            }
        }
        const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(Pixel);
        for (std::int64_t r = top + 1; r < bottom; ++r)
            std::memcpy(to.pixels + r * to.stride + left, row + left, bytes);
    }
}

template <class Target, class Convert>
void draw_frame_as(const Target& target, const std::uint32_t* words, std::int32_t scale, Convert convert) {
    draw_scaled(rows_of(target), frame_origin(target.width, target.height, scale), FRAME_W, FRAME_H, 4 * scale,
                2 * scale, FrameWords<Convert>{words, convert});
}

template <class Target, class Convert>
void draw_border_as(const Target& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale,
                    Convert convert) {
    draw_scaled(rows_of(target), border_origin(target.width, target.height, scale), BORDER_W, BORDER_H, 2 * scale,
                2 * scale, BorderBytes<Convert>{border.data(), convert});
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
    File f(std::fopen(BORDER_PATH, "rb"));
    if (!f) fatal_error((std::string("File not found:") + BORDER_PATH).c_str());
    const std::size_t got = std::fread(border.data(), 1, border.size(), f.get());
    std::memset(border.data() + got, 0, border.size() - got);
}
