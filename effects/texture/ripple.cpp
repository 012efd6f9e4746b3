// Ripple: a magnification that breathes over time and varies in rings with the
// squared distance from the centre, plus displacements travelling along the
// grid columns and rows.
#include "effects/texture/ripple.h"

#include <cmath>

#include "bitmap/bitmap.h"
#include "effects/texture/grid_common.h"
#include "effects/texture/grid_map.h"
#include "runtime/fatal.h"

void ripple_grid(const Bitmap* dst, std::int32_t elapsedUs, TileGrid& tile_grid) {
    if (dst->width > RIPPLE_MAX_WIDTH) fatal_error("ripple - dest pic must be at most 167 pixels wide");
    grid_check_size(dst);
    const auto [bw, bh, t, p, st] = grid_fx::frame(dst, elapsedUs);

    // Once per second between 0.75 and 1.25; horizontal twice the vertical.
    const double w = std::sin(static_cast<double>(t) * 6.2831853);
    const float h = static_cast<float>(1.0 + w * 0.25);
    const float sx = (h * 8.0f) * 256.0f, sy = (h * 4.0f) * 256.0f;

    std::int32_t colU[RIPPLE_MAX_WIDTH / 8 + 1], colV[RIPPLE_MAX_WIDTH / 8 + 1];
    for (std::int32_t k = 0; k <= bw; ++k) {
        colU[k] = trunc_i32(grid_fx::sine(p.a + k * st.col) * 1024.0f);
        colV[k] = trunc_i32(grid_fx::sine(p.b + k * st.col) * 2048.0f);
    }
    const std::int32_t iMax = bh >> 1, jMax = bw >> 1;
    GridPoint* g = tile_grid.data();
    for (std::int32_t n = 0; n <= 2 * iMax; ++n) {
        const std::int32_t i = n - iMax;
        const std::int32_t rowU = trunc_i32(grid_fx::sine(p.c + n * st.rowC) * 1024.0f);
        const std::int32_t rowV = trunc_i32(grid_fx::sine(p.a + n * st.rowA) * 1024.0f);
        const float y = sy * static_cast<float>(i);
        for (std::int32_t j = -jMax; j <= jMax; ++j) {
            // Neighbouring grid columns share a column term: (j + bw) >> 1 is
            // an arithmetic shift of the sum, not j + bw / 2.
            const std::int32_t k = (j + bw) >> 1;
            const float f = static_cast<float>(
                0.8 + static_cast<double>(grid_fx::sine(p.b + i * i + (2 * j) * (2 * j))) * 0.2);
            const float x = static_cast<float>(j) * sx;
            const std::int32_t u = trunc_i32(x * f) + rowU + colU[k] + 32768;
            const std::int32_t v = trunc_i32(f * y) + rowV + colV[k] + 32768;
            *g++ = {u, v};
        }
    }
}

void ripple_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsedUs, std::int32_t) {
    TileGrid tile_grid{};
    ripple_grid(dst, elapsedUs, tile_grid);
    grid_map(src1, dst, tile_grid);
}
