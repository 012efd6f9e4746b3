// Twirl: each grid point is turned about the centre by an angle that follows
// its squared distance (horizontal distance doubled) and the travelling phase.
#include "effects/texture/twirl.h"

#include <cmath>

#include "bitmap/bitmap.h"
#include "effects/texture/grid_common.h"
#include "effects/texture/grid_map.h"
#include "runtime/dispatch.h"

namespace {

// One grid row turned, the sines and cosines of its points' angles read
// before: each step one IEEE operation, so the loop runs along the row in
// vector lanes and every copy computes the same points. A grid that fits a
// TileGrid has |x| < 2^19 and |y| < 2^18, far inside the int32 range, where
// the plain conversion truncates as trunc_i32 does.
WIDE_KERNEL void turn_row(const float* x, float y, const float* sn, const float* cs, std::int32_t n, GridPoint* g) {
    for (std::int32_t k = 0; k < n; ++k) {
        g[k].u = static_cast<std::int32_t>(sn[k] * x[k] - cs[k] * y) + 32768;
        g[k].v = static_cast<std::int32_t>(sn[k] * y + x[k] * cs[k]) + 32768;
    }
}

}  // namespace

void twirl_grid(const Bitmap* dst, std::int32_t elapsed_us, TileGrid& tile_grid) {
    grid_check_size(dst);
    const float t = grid_fx::seconds(elapsed_us);
    const std::int32_t pB = grid_fx::phases(t).b;

    // The scale breathes between 0.75 and 1.25; vertical half the horizontal
    // because a pixel is shown twice as wide as tall.
    const double w = std::sin(static_cast<double>(t) * 6.2831853 * 0.3);
    const float h = static_cast<float>(1.0 + w * 0.25);
    const float sx = h * 2048.0f, sy = h * 1024.0f;

    const std::int32_t iMax = dst->height >> 4, jMax = dst->width >> 4, n = 2 * jMax + 1;
    float x[TILE_GRID_POINTS], sn[TILE_GRID_POINTS], cs[TILE_GRID_POINTS];
    for (std::int32_t j = -jMax; j <= jMax; ++j) x[j + jMax] = static_cast<float>(j) * sx;
    // A point's angle follows i * i and j * j: the four points mirrored about
    // the centre share it, so each row's angles are read once, for j >= 0,
    // and turn both row i and row -i.
    for (std::int32_t i = 0; i <= iMax; ++i) {
        for (std::int32_t j = 0; j <= jMax; ++j) {
            // The integer sine (-256..256) read as an angle: -256 becomes 768.
            const std::uint32_t a =
                static_cast<std::uint32_t>(sine_table_int[static_cast<std::uint32_t>(i * i + (2 * j) * (2 * j) + pB) & 1023u]) & 1023u;
            sn[jMax + j] = sn[jMax - j] = sine_table[a];
            cs[jMax + j] = cs[jMax - j] = sine_table[a + 256];
        }
        wide_kernel<turn_row>(x, sy * static_cast<float>(i), sn, cs, n, &tile_grid[(iMax + i) * n]);
        if (i != 0) wide_kernel<turn_row>(x, sy * static_cast<float>(-i), sn, cs, n, &tile_grid[(iMax - i) * n]);
    }
}

void twirl_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us, std::int32_t) {
    TileGrid tile_grid{};
    twirl_grid(dst, elapsed_us, tile_grid);
    grid_map(src1, dst, tile_grid);
}
