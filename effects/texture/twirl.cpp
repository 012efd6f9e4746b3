// Twirl: each grid point is turned about the centre by an angle that follows
// its squared distance (horizontal distance doubled) and the travelling phase.
#include "effects/texture/twirl.h"

#include <cmath>

#include "bitmap/bitmap.h"
#include "effects/texture/grid_common.h"
#include "effects/texture/grid_map.h"

void twirl_grid(const Bitmap* dst, std::int32_t elapsedUs, TileGrid& tile_grid) {
    grid_check_size(dst);
    const float t = grid_fx::seconds(elapsedUs);
    const std::int32_t pB = grid_fx::phases(t).b;

    // The scale breathes between 0.75 and 1.25; vertical half the horizontal
    // because a pixel is shown twice as wide as tall.
    const double w = std::sin(static_cast<double>(t) * 6.2831853 * 0.3);
    const float h = static_cast<float>(1.0 + w * 0.25);
    const float sx = h * 2048.0f, sy = h * 1024.0f;

    const std::int32_t iMax = dst->height >> 4, jMax = dst->width >> 4;
    GridPoint* g = tile_grid.data();
    for (std::int32_t i = -iMax; i <= iMax; ++i) {
        const float y = sy * static_cast<float>(i);
        for (std::int32_t j = -jMax; j <= jMax; ++j) {
            const float x = static_cast<float>(j) * sx;
            // The integer sine (-256..256) read as an angle: -256 becomes 768.
            const std::uint32_t a =
                static_cast<std::uint32_t>(sine_table_int[static_cast<std::uint32_t>(i * i + (2 * j) * (2 * j) + pB) & 1023u]) & 1023u;
            const float sn = sine_table[a], cs = sine_table[a + 256];
            const std::int32_t u = trunc_i32(sn * x - cs * y) + 32768;
            const std::int32_t v = trunc_i32(sn * y + x * cs) + 32768;
            *g++ = {u, v};
        }
    }
}

void twirl_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsedUs, std::int32_t) {
    TileGrid tile_grid{};
    twirl_grid(dst, elapsedUs, tile_grid);
    grid_map(src1, dst, tile_grid);
}
