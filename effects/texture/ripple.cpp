// Ripple: a magnification that breathes over time and varies in rings with the
// squared distance from the centre, plus displacements travelling along the
// grid columns and rows.
#include "effects/texture/ripple.h"

#include <cmath>

#include "bitmap/bitmap.h"
#include "effects/texture/grid_common.h"
#include "effects/texture/grid_map.h"
#include "runtime/dispatch.h"
#include "runtime/fatal.h"

namespace {

// One grid row magnified and displaced: each step one IEEE operation or an
// integer add, so the loop runs along the row in vector lanes and every copy
// computes the same points. A grid that fits a TileGrid has |x| < 2^15 and
// |y| < 2^18, and f lies in 0.6..1, far inside the int32 range, where the
// plain conversion truncates as trunc_i32 does.
WIDE_KERNEL void magnify_row(const float* x, float y, const float* f, const std::int32_t* u0, const std::int32_t* v0,
                             std::int32_t rowU, std::int32_t rowV, std::int32_t n, GridPoint* g) {
    for (std::int32_t k = 0; k < n; ++k) {
        g[k].u = static_cast<std::int32_t>(x[k] * f[k]) + rowU + u0[k];
        g[k].v = static_cast<std::int32_t>(f[k] * y) + rowV + v0[k];
    }
}

}  // namespace

void ripple_grid(const Bitmap* dst, std::int32_t elapsed_us, TileGrid& tile_grid) {
    if (dst->width > RIPPLE_MAX_WIDTH) fatal_error("ripple - dest pic must be at most 167 pixels wide");
    grid_check_size(dst);
    const auto [bw, bh, t, p, st] = grid_fx::frame(dst, elapsed_us);

    // Once per second between 0.75 and 1.25; horizontal twice the vertical.
    const double w = std::sin(static_cast<double>(t) * 6.2831853);
    const float h = static_cast<float>(1.0 + w * 0.25);
    const float sx = (h * 8.0f) * 256.0f, sy = (h * 4.0f) * 256.0f;

    std::int32_t colU[RIPPLE_MAX_WIDTH / 8 + 1], colV[RIPPLE_MAX_WIDTH / 8 + 1];
    for (std::int32_t k = 0; k <= bw; ++k) {
        colU[k] = trunc_i32(grid_fx::sine(p.a + k * st.col) * 1024.0f);
        colV[k] = trunc_i32(grid_fx::sine(p.b + k * st.col) * 2048.0f);
    }
    // Along a grid row: x, the column terms (neighbouring grid columns share
    // one: (j + bw) >> 1 is an arithmetic shift of the sum, not j + bw / 2)
    // with the centre's 32768, and the magnification.
    const std::int32_t iMax = bh >> 1, jMax = bw >> 1, cols = 2 * jMax + 1;
    float x[RIPPLE_MAX_WIDTH / 8 + 1], f[RIPPLE_MAX_WIDTH / 8 + 1];
    std::int32_t u0[RIPPLE_MAX_WIDTH / 8 + 1], v0[RIPPLE_MAX_WIDTH / 8 + 1];
    for (std::int32_t j = -jMax; j <= jMax; ++j) {
        const std::int32_t k = (j + bw) >> 1;
        x[jMax + j] = static_cast<float>(j) * sx;
        u0[jMax + j] = colU[k] + 32768;
        v0[jMax + j] = colV[k] + 32768;
    }
    // The row terms of grid rows n = 0..2 iMax.
    std::int32_t rowU[TILE_GRID_POINTS], rowV[TILE_GRID_POINTS];
    for (std::int32_t n = 0; n <= 2 * iMax; ++n) {
        rowU[n] = trunc_i32(grid_fx::sine(p.c + n * st.rowC) * 1024.0f);
        rowV[n] = trunc_i32(grid_fx::sine(p.a + n * st.rowA) * 1024.0f);
    }
    // The magnification follows i * i and j * j: rows i and -i share it, and
    // within a row columns j and -j.
    for (std::int32_t i = 0; i <= iMax; ++i) {
        for (std::int32_t j = 0; j <= jMax; ++j) {
            f[jMax + j] = f[jMax - j] = static_cast<float>(
                0.8 + static_cast<double>(grid_fx::sine(p.b + i * i + (2 * j) * (2 * j))) * 0.2);
        }
        const std::int32_t below = iMax + i, above = iMax - i;
        wide_kernel<magnify_row>(x, sy * static_cast<float>(i), f, u0, v0, rowU[below], rowV[below], cols,
                                 &tile_grid[below * cols]);
        if (i != 0)
            wide_kernel<magnify_row>(x, sy * static_cast<float>(-i), f, u0, v0, rowU[above], rowV[above], cols,
                                     &tile_grid[above * cols]);
    }
}

void ripple_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us, std::int32_t) {
    TileGrid tile_grid{};
    ripple_grid(dst, elapsed_us, tile_grid);
    grid_map(src1, dst, tile_grid);
}
