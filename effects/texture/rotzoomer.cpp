// "Zoomrotator": an affine map from the destination into a 128x128 texture,
// built per frame as one address table per column and one per row; a pixel's
// texel address is the sum of its column's and its row's entries.
#include "effects/texture/rotzoomer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "effects/texture/lanes.h"
#include "runtime/dispatch.h"
#include "runtime/fatal.h"
#include "runtime/numeric.h"

namespace {
struct Direction {
    float c, s;
};

// Degrees to radians with the factor 3.14, not pi.
Direction direction(float degrees) {
    const double radians = static_cast<double>(degrees / 180.0f) * 3.14;
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

// 14-bit texel address: column in bits 0-6, row in bits 7-13.
inline std::uint16_t address(float u, float v) {
    return static_cast<std::uint16_t>((trunc_i32(u) & 127) + (trunc_i32(v) & 127) * 128);
}

// Adding a column entry to a row entry lets the column parts carry into the
// row part (column 127 + 1 is column 0 of the next row); the mask wraps the
// row. Only the low 14 bits of a sum count, so 16-bit entries and sums give
// the same addresses; with vector units eight sums are one vector add.
template <class Pixel, class Sample>
void map_pixels(const std::uint16_t* column, const std::uint16_t* row, std::int32_t w, std::int32_t h, Pixel* out,
                Sample sample) {
    for (std::int32_t y = 0; y < h; ++y, out += w) {
        const std::uint16_t r = row[y];
        std::int32_t x = 0;
#if HAVE_VECTOR_UNITS
        for (; x + 8 <= w; x += 8) {
            lanes16::Lanes at;
            std::memcpy(&at, column + x, sizeof at);
            lanes16::for_each_lane((at + r) & 16383, [&](int c, std::uint32_t a) { out[x + c] = sample(a); });
        }
#endif
        for (; x < w; ++x) out[x] = sample((r + column[x]) & 16383);
    }
}
}  // namespace

void rotzoomer_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                      std::int32_t duration_us) {
    const RotzoomerParams& st = state.as<RotzoomerState>().params;
    // Only the first 128 rows of the 128-wide source are ever read, but a
    // shorter source would be read past its end.
    if (src1->width != 128 || src1->height < 128) fatal_error("rotzoomer source pic must be 128x128");
    const bool clutToTrue = src1->depth == DEPTH_CLUT && dst->depth == DEPTH_TRUE;
    const bool trueToTrue = src1->depth == DEPTH_TRUE && dst->depth == DEPTH_TRUE;
    const bool clutToClut = src1->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT;
    if (!clutToTrue && !trueToTrue && !clutToClut) fatal_error("rotzoomer don\xb4t support true to pal");
    if (dst->width > ROTZOOMER_MAX_SIZE || dst->height > ROTZOOMER_MAX_SIZE)
        fatal_error("rotzoomer dest pic must be at most 160x160");

    const std::int32_t wd = dst->width, hd = dst->height;
    const float t = static_cast<float>(static_cast<double>(elapsed_us) / static_cast<double>(duration_us));
    const double p = static_cast<double>(t) * 6.28;
    const float angle =
        st.angleBase + static_cast<float>(std::cos(p * static_cast<double>(st.angleCycles))) * st.angleSwing;
    const float scale =
        st.scaleBase + static_cast<float>(std::cos(p * static_cast<double>(st.scaleCycles))) * st.scaleSwing;

    // The destination's top-left, top-right and bottom-left corners sit on the
    // circle of radius scale around the start at directions A, B and C.
    const Direction a = direction(angle), b = direction(angle + 90.0f), c = direction(angle - 90.0f);
    const float au = scale * a.c, av = scale * a.s;
    const float duCol = 2.0f * ((scale * b.c - au) / static_cast<float>(wd));
    const float dvCol = 2.0f * ((scale * b.s - av) / static_cast<float>(wd));
    const float duRow = 2.0f * ((scale * c.c - au) / static_cast<float>(hd));
    const float dvRow = 2.0f * ((scale * c.s - av) / static_cast<float>(hd));
    const float uStart = au + 32.0f, vStart = av + 32.0f;

    std::uint16_t column[ROTZOOMER_MAX_SIZE], row[ROTZOOMER_MAX_SIZE];
    float u = uStart, v = vStart;
    for (std::int32_t x = 0; x < wd; ++x) {
        column[x] = address(u, v);
        u += duCol;
        v += dvCol;
    }
    u = uStart;
    v = vStart;
    for (std::int32_t y = 0; y < hd; ++y) {
        row[y] = address(u, v);
        u += duRow;
        v += dvRow;
    }

    if (clutToTrue) {
        const std::uint8_t* texels = src1->indices();
        const std::uint32_t* palette = src1->palette;
#if HAVE_BYTE_PERMUTES
        LookupPalette lookup;
        lookup_palette(palette, &lookup);
        if (lookup.planar) {
            // As in grid_map: the texels as indices first, then the palette
            // 64 pixels at a time.
            std::uint8_t indices[ROTZOOMER_MAX_SIZE * ROTZOOMER_MAX_SIZE];
            map_pixels(column, row, wd, hd, indices, [=](std::uint32_t at) { return texels[at]; });
            words_lookup(dst->words(), indices, lookup, wd * hd);
            return;
        }
#endif
        map_pixels(column, row, wd, hd, dst->words(), [=](std::uint32_t at) { return palette[texels[at]]; });
    } else if (trueToTrue) {
        const std::uint32_t* texels = src1->words();
        map_pixels(column, row, wd, hd, dst->words(), [=](std::uint32_t at) { return texels[at]; });
    } else {
        const std::uint8_t* texels = src1->indices();
        map_pixels(column, row, wd, hd, dst->indices(), [=](std::uint32_t at) { return texels[at]; });
        std::memcpy(dst->palette, src1->palette, 256 * sizeof(std::uint32_t));
    }
}
