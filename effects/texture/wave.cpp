// Wave: the grid steps 8 texels per block, shifted by a pan on an ellipse and
// by sine displacements that travel along the grid columns and rows.
#include "effects/texture/wave.h"

#include <cmath>

#include "bitmap/bitmap.h"
#include "effects/texture/grid_common.h"
#include "effects/texture/grid_map.h"
#include "runtime/fatal.h"

void wave_grid(const Bitmap* dst, std::int32_t elapsed_us, TileGrid& tile_grid) {
    if (dst->width > WAVE_MAX_WIDTH) fatal_error("wave - dest pic must be at most 167 pixels wide");
    grid_check_size(dst);
    const auto [bw, bh, t, p, st] = grid_fx::frame(dst, elapsed_us);

    // 2.0943333333333336 = 6.283 / 3: one turn of the pan in about 3 s.
    const double angle = static_cast<double>(t) * 2.0943333333333336;
    const double s = std::sin(angle), c = std::cos(angle);
    const std::int32_t baseU = trunc_i32((32.0 + s * 16.0) * 256.0);
    const std::int32_t baseV = trunc_i32((48.0 + c * 32.0) * 256.0);

    std::int32_t colU[WAVE_MAX_WIDTH / 8 + 1], colV[WAVE_MAX_WIDTH / 8 + 1];
    for (std::int32_t k = 0; k <= bw; ++k) {
        colU[k] = trunc_i32(grid_fx::sine(p.a + k * st.col) * 4096.0f) + baseU;
        colV[k] = trunc_i32(grid_fx::sine(p.b + k * st.col) * 8192.0f) + baseV;
    }
    GridPoint* g = tile_grid.data();
    for (std::int32_t n = 0; n <= bh; ++n) {
        const std::int32_t rowU = trunc_i32(grid_fx::sine(p.c + n * st.rowC) * 2048.0f) + baseU;
        const std::int32_t rowV = trunc_i32(grid_fx::sine(p.a + n * st.rowA) * 2048.0f) + baseV + n * 2048;
        for (std::int32_t k = 0; k <= bw; ++k) *g++ = {rowU + k * 2048 + colU[k], rowV + colV[k]};
    }
}

void wave_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us, std::int32_t) {
    TileGrid tile_grid{};
    wave_grid(dst, elapsed_us, tile_grid);
    grid_map(src1, dst, tile_grid);
}
