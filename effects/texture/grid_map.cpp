// The grid mapper: bilinear interpolation of block-corner texture coordinates
// by forward differences, sampling a wrapped 256x256 CLUT texture.
#include "effects/texture/grid_map.h"

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"

std::array<GridPoint, TILE_GRID_POINTS> tile_grid{};

namespace {
// Coordinates wrap in two's complement: differences and running sums are taken
// on unsigned words (no overflow), then read back as signed for the floor
// shifts (-1 >> 3 is -1).
inline std::int32_t diff(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// One 8x8 block. Pixel writes go through put(offset, texel index).
template <class Put>
inline void map_block(const GridPoint* g, std::int32_t gw, const std::uint8_t* texels,
                      std::int32_t dstOffset, std::int32_t dstWidth, Put put) {
    const GridPoint tl = g[0], tr = g[1], bl = g[gw], br = g[gw + 1];
    const std::uint32_t duL = static_cast<std::uint32_t>(diff(bl.u, tl.u) >> 3);
    const std::uint32_t dvL = static_cast<std::uint32_t>(diff(bl.v, tl.v) >> 3);
    const std::int32_t du0 = diff(tr.u, tl.u) >> 3;
    const std::int32_t dv0 = diff(tr.v, tl.v) >> 3;
    const std::uint32_t ddu = static_cast<std::uint32_t>(diff(diff(br.u, bl.u) >> 3, du0) >> 3);
    const std::uint32_t ddv = static_cast<std::uint32_t>(diff(diff(br.v, bl.v) >> 3, dv0) >> 3);
    std::uint32_t du = static_cast<std::uint32_t>(du0), dv = static_cast<std::uint32_t>(dv0);
    std::uint32_t uL = static_cast<std::uint32_t>(tl.u), vL = static_cast<std::uint32_t>(tl.v);
    for (int r = 0; r < 8; ++r) {
        std::uint32_t u = uL, v = vL;
        for (int c = 0; c < 8; ++c) {
            // Row from bits 8-15 of v (times 256 is the mask itself), column
            // from bits 8-15 of u.
            put(dstOffset + c, texels[(v & 0xFF00u) + ((u >> 8) & 0xFFu)]);
            u += du;
            v += dv;
        }
        du += ddu;
        dv += ddv;
        uL += duL;
        vL += dvL;
        dstOffset += dstWidth;
    }
}

template <class Put>
void map_blocks(const Bitmap* src, const Bitmap* dst, Put put) {
    const std::int32_t bw = dst->width >> 3, bh = dst->height >> 3, gw = bw + 1;
    const std::uint8_t* texels = src->indices();
    for (std::int32_t by = 0; by < bh; ++by) {
        for (std::int32_t bx = 0; bx < bw; ++bx) {
            map_block(&tile_grid[by * gw + bx], gw, texels, (by * 8) * dst->width + bx * 8,
                      dst->width, put);
        }
    }
}
}  // namespace

void grid_check_size(const Bitmap* dst) {
    const std::int64_t points = static_cast<std::int64_t>((dst->width >> 3) + 1) * ((dst->height >> 3) + 1);
    if (points > TILE_GRID_POINTS) fatal_error("tilefx - dest pic too large for the tile grid");
}

void grid_map(const Bitmap* src, Bitmap* dst) {
    if (src->width != 256 || src->height != 256) fatal_error("tilefx - sourcemap must be 256x256");
    if (src->depth != DEPTH_CLUT) return;
    if (dst->depth != DEPTH_TRUE && dst->depth != DEPTH_CLUT) return;
    grid_check_size(dst);
    if (dst->depth == DEPTH_TRUE) {
        const std::uint32_t* palette = src->palette;
        std::uint32_t* out = dst->words();
        map_blocks(src, dst, [=](std::int32_t i, std::uint8_t texel) { out[i] = palette[texel]; });
    } else {
        std::uint8_t* out = dst->indices();
        map_blocks(src, dst, [=](std::int32_t i, std::uint8_t texel) { out[i] = texel; });
    }
}
