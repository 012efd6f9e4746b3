// The grid mapper: bilinear interpolation of block-corner texture coordinates
// by forward differences, sampling a wrapped 256x256 CLUT texture.
#include "effects/texture/grid_map.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "effects/texture/lanes.h"
#include "effects/texture/sine_tables.h"
#include "runtime/dispatch.h"
#include "runtime/fatal.h"

namespace {
// A block's corners tl, tr, bl and br give its forward differences, each a
// difference of two coordinates shifted right by 3 (a block is 8 pixels):
// du, dv = (tr - tl) >> 3 along its first row, duL, dvL = (bl - tl) >> 3
// down its left edge, and ddu, ddv = ((br - bl) >> 3 - du) >> 3, the change
// of the pixel step from one row to the next. Coordinates wrap in two's
// complement: differences and running sums wrap as unsigned words, and the
// shifts are arithmetic (-1 >> 3 is -1).

#if HAVE_VECTOR_UNITS
// The low 16 bits of eight coordinates, one lane per pixel of a block row.
// Sampling reads bits 8-15 only, and the low 16 bits of a wrapping sum depend
// only on the low 16 bits of its terms, so 16-bit lanes give the same texels.
using lanes16::for_each_lane;
using lanes16::Lanes;
constexpr Lanes LANE = {0, 1, 2, 3, 4, 5, 6, 7};

// Four 32-bit coordinates or differences: the forward differences of a block
// are worked out two points at a time, u beside v.
typedef std::uint32_t Words __attribute__((vector_size(16)));
typedef std::int32_t SignedWords __attribute__((vector_size(16)));

// (a - b) >> 3 on each lane, the difference wrapping and the shift
// arithmetic.
inline Words eighth_of_difference(Words a, Words b) { return Words(SignedWords(a - b) >> 3); }

// start + c * step on lane c, from the low 16 bits of lane S of starts and of
// lane T of steps.
template <int S, int T>
inline Lanes lanes(Words starts, Words steps) {
    static_assert(std::endian::native == std::endian::little, "16-bit lane 2k is the low half of 32-bit lane k");
    const Lanes start = reinterpret_cast<Lanes>(starts), step = reinterpret_cast<Lanes>(steps);
    return __builtin_shufflevector(start, start, 2 * S, 2 * S, 2 * S, 2 * S, 2 * S, 2 * S, 2 * S, 2 * S) +
           LANE * __builtin_shufflevector(step, step, 2 * T, 2 * T, 2 * T, 2 * T, 2 * T, 2 * T, 2 * T, 2 * T);
}

// One 8x8 block, a row at a time. Pixel (r, c) lies at
// u + r * duL + c * (du + r * ddu), modulo 2^32 like the running sums of the
// forward differences, so each lane moves by duL + c * ddu from one row to
// the next: a row costs two vector adds and three masks and shifts, then a
// lane read, a texel load and a palette load per pixel. The block's corners
// are two loads of two points each (u and v side by side), and its
// differences come out two at a time, u's beside v's.
template <class Pixel, class Sample>
inline void map_block(const GridPoint* g, std::int32_t gw, Pixel* row, std::ptrdiff_t stride, Sample sample) {
    static_assert(sizeof(GridPoint) == 8, "u and v side by side, points one after the other");
    Words top, bottom;  // tl.u tl.v tr.u tr.v, bl.u bl.v br.u br.v
    std::memcpy(&top, g, sizeof top);
    std::memcpy(&bottom, g + gw, sizeof bottom);
    // du dv duL dvL: right and down from the top-left point.
    const Words first = eighth_of_difference(__builtin_shufflevector(top, bottom, 2, 3, 4, 5),
                                             __builtin_shufflevector(top, top, 0, 1, 0, 1));
    // ddu ddv: how the bottom row's step differs from the top row's.
    const Words change = eighth_of_difference(
        eighth_of_difference(__builtin_shufflevector(bottom, bottom, 2, 3, 2, 3), bottom), first);
    Lanes u = lanes<0, 0>(top, first), v = lanes<1, 1>(top, first);
    const Lanes rowU = lanes<2, 0>(first, change), rowV = lanes<3, 1>(first, change);
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
        for_each_lane((v & 0xFF00) | (u >> 8), [&](int c, std::uint32_t texel) { row[c] = sample(texel); });
        u += rowU;
        v += rowV;
        row += stride;
    }
}

// Block by block, top to bottom and left to right. Inlined into each copy of
// map_grid, so that the AVX2 copy draws with AVX2.
template <class Pixel, class Sample>
[[gnu::always_inline]] inline void map_blocks(Pixel* out, std::int32_t width, std::int32_t height,
                                              const TileGrid& tile_grid, Sample sample) {
    const std::int32_t bw = width >> 3, bh = height >> 3, gw = bw + 1;
    for (std::int32_t by = 0; by < bh; ++by) {
        Pixel* row = out + std::ptrdiff_t{by} * 8 * width;
        for (std::int32_t bx = 0; bx < bw; ++bx)
            map_block(&tile_grid[by * gw + bx], gw, row + bx * 8, width, sample);
    }
}
#else
// Coordinates wrap in two's complement: differences and running sums are taken
// on unsigned words (no overflow), then read back as signed for the floor
// shifts (-1 >> 3 is -1).
inline std::int32_t diff(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The forward differences of one block, as unsigned words that wrap.
struct BlockSteps {
    std::uint32_t u, v;      // coordinate of the top-left pixel
    std::uint32_t du, dv;    // step per pixel along the first row
    std::uint32_t duL, dvL;  // step of the row start per row
    std::uint32_t ddu, ddv;  // change of the pixel step per row
};

BlockSteps block_steps(const GridPoint* g, std::int32_t gw) {
    const GridPoint tl = g[0], tr = g[1], bl = g[gw], br = g[gw + 1];
    const std::int32_t du = diff(tr.u, tl.u) >> 3;
    const std::int32_t dv = diff(tr.v, tl.v) >> 3;
    return {static_cast<std::uint32_t>(tl.u),
            static_cast<std::uint32_t>(tl.v),
            static_cast<std::uint32_t>(du),
            static_cast<std::uint32_t>(dv),
            static_cast<std::uint32_t>(diff(bl.u, tl.u) >> 3),
            static_cast<std::uint32_t>(diff(bl.v, tl.v) >> 3),
            static_cast<std::uint32_t>(diff(diff(br.u, bl.u) >> 3, du) >> 3),
            static_cast<std::uint32_t>(diff(diff(br.v, bl.v) >> 3, dv) >> 3)};
}

// The texel at coordinate (u, v): row from bits 8-15 of v (times 256 is the
// mask itself), column from bits 8-15 of u.
inline std::uint32_t texel_at(std::uint32_t u, std::uint32_t v) {
    return (v & 0xFF00u) + ((u >> 8) & 0xFFu);
}

// A grid row of at least two points across needs a second row of points
// below it, so no drawn row holds more blocks than this.
constexpr std::int32_t MAX_ROW_BLOCKS = TILE_GRID_POINTS / 2 - 1;

// Without vector units: a pixel row at a time across a row of blocks, with
// each block's differences in a small array. The pixel loop then holds only
// u, v, their steps and the pointers, which fit the registers of a 32-bit
// ARM; block by block, the 8x8 unrolled loop keeps every block's steps live
// and spills them.
template <class Pixel, class Sample>
void map_blocks(Pixel* out, std::int32_t width, std::int32_t height, const TileGrid& tile_grid, Sample sample) {
    const std::int32_t bw = width >> 3, bh = height >> 3, gw = bw + 1;
    if (bh == 0) return;
    BlockSteps steps[MAX_ROW_BLOCKS];
    for (std::int32_t by = 0; by < bh; ++by) {
        for (std::int32_t bx = 0; bx < bw; ++bx) steps[bx] = block_steps(&tile_grid[by * gw + bx], gw);
        for (std::int32_t y = by * 8; y < by * 8 + 8; ++y) {
            Pixel* at = out + std::ptrdiff_t{y} * width;
            for (std::int32_t bx = 0; bx < bw; ++bx, at += 8) {
                BlockSteps& s = steps[bx];
                std::uint32_t u = s.u, v = s.v;
                const std::uint32_t du = s.du, dv = s.dv;
                for (int c = 0; c < 8; ++c) {
                    at[c] = sample(texel_at(u, v));
                    u += du;
                    v += dv;
                }
                s.u += s.duL;
                s.v += s.dvL;
                s.du += s.ddu;
                s.dv += s.ddv;
            }
        }
    }
}
#endif
}  // namespace

#if HAVE_BYTE_PERMUTES
// The most pixels a TileGrid can map: bw x bh blocks need (bw + 1)(bh + 1)
// points.
constexpr std::int32_t MAX_MAPPED_PIXELS = [] {
    std::int32_t most = 0;
    for (std::int32_t bw = 1; bw < TILE_GRID_POINTS; ++bw) {
        const std::int32_t bh = TILE_GRID_POINTS / (bw + 1) - 1;
        if (bw * bh > most) most = bw * bh;
    }
    return 64 * most;
}();
static_assert(MAX_MAPPED_PIXELS == 160 * 128, "the 21 x 17 grid of a 160 x 128 screen is the fullest");
#endif

EffectState grid_effect_init(const void*, Bitmap*, Bitmap*, std::int32_t) {
    if (sine_tables_built == 0) build_sine_tables();
    return STATE_READY;
}

void grid_check_size(const Bitmap* dst) {
    const std::int64_t points = static_cast<std::int64_t>((dst->width >> 3) + 1) * ((dst->height >> 3) + 1);
    if (points > TILE_GRID_POINTS) fatal_error("tilefx - dest pic too large for the tile grid");
}

namespace {
// grid_map after its checks; each copy draws the blocks with its own
// instructions.
WIDE_KERNEL void map_grid(const Bitmap* src, Bitmap* dst, const TileGrid& tile_grid) {
    const std::uint8_t* texels = src->indices();
    if (dst->depth == DEPTH_TRUE) {
        const std::uint32_t* palette = src->palette;
#if HAVE_BYTE_PERMUTES
        LookupPalette lookup;
        lookup_palette(palette, &lookup);
        if (lookup.planar) {
            // With byte permutes the palette costs less as a pass of its
            // own: the texels as indices first (a byte store a pixel instead
            // of a palette load and a word store), then 64 colours at a time.
            std::uint8_t indices[MAX_MAPPED_PIXELS];
            const std::int32_t w = dst->width & ~7, h = dst->height & ~7;
            map_blocks(indices, w, h, tile_grid, [=](std::uint32_t texel) { return texels[texel]; });
            if (w == dst->width) {
                words_lookup(dst->words(), indices, lookup, w * h);
            } else {
                for (std::int32_t y = 0; y < h; ++y)
                    words_lookup(dst->words() + std::ptrdiff_t{y} * dst->width, indices + std::ptrdiff_t{y} * w, lookup, w);
            }
            return;
        }
#endif
        map_blocks(dst->words(), dst->width, dst->height, tile_grid,
                   [=](std::uint32_t texel) { return palette[texels[texel]]; });
    } else {
        map_blocks(dst->indices(), dst->width, dst->height, tile_grid, [=](std::uint32_t texel) { return texels[texel]; });
    }
}
}  // namespace

void grid_map(const Bitmap* src, Bitmap* dst, const TileGrid& tile_grid) {
    if (src->width != 256 || src->height != 256) fatal_error("tilefx - sourcemap must be 256x256");
    if (src->depth != DEPTH_CLUT) return;
    if (dst->depth != DEPTH_TRUE && dst->depth != DEPTH_CLUT) return;
    grid_check_size(dst);
    wide_kernel<map_grid>(src, dst, tile_grid);
}
