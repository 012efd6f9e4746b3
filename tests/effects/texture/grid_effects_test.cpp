// Twirl, Wave and Ripple: the grid each fills for a 160 x 128 destination,
// at the named points and against the formulas at other times, then drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/texture/grid_map.h"
#include "effects/texture/ripple.h"
#include "effects/texture/sine_tables.h"
#include "effects/texture/twirl.h"
#include "effects/texture/wave.h"
#include "runtime/numeric.h"
#include "tests/support/effect_fixture.h"

namespace {
// Checks the grid functions by rebuilding their arithmetic: a time in microseconds goes into a
// grid function, the grid lands in the fixture's tile_grid, and point() reads it back for an exact
// integer comparison. The expected values use the same float and double steps and the same
// truncations, since one different rounding can move a result by a unit. The sine tables feed both
// sides, so the effect inits have to run before each test body. Coordinates are in 1/256 texel, so
// 2048 units are 8 texels. The last test goes through the render functions, for refused sizes and
// for the widest picture accepted.
constexpr int W = 160, H = 128, GW = 21, GH = 17;
// Angle steps of a 20 x 16 block destination: 1024 / 20, 1024 / 16, 2 * 1024 / 16.
constexpr int COL_STEP = 51, ROW_STEP_A = 64, ROW_STEP_C = 128;
// At 1 microsecond the integer phases still truncate to 0 while the sine and cosine factors
// already see a non-zero time. At 17.5 s the phases are far past one turn: 17500 & 1023 = 92, so
// wrapping is covered too.
const std::int32_t TIMES_US[] = {0, 1, 333333, 1234567, 2999999, 17500000};

// The mask wraps any phase sum into one turn of 1024 steps. It also avoids entry 1024, which is a
// tiny negative number and not the exact 0 of entry 0.
float S(std::int32_t n) { return sine_table[n & 1023]; }
float seconds(std::int32_t us) { return static_cast<float>(us) / 1000000.0f; }

struct GridEffects : ::testing::Test {
    fx::Pic tex = fx::noise_pic(256, 256, DEPTH_CLUT, 11);
    fx::Pic dst = fx::noise_pic(W, H, DEPTH_TRUE, 12);
    // The tables hold zeros until an init has built them, so without these calls the formulas
    // would be compared on zeros when a test runs alone.
    void SetUp() override {
        ASSERT_EQ(TWIRL.init(nullptr, nullptr, nullptr, 0), STATE_READY);
        ASSERT_EQ(WAVE.init(nullptr, nullptr, nullptr, 0), STATE_READY);
        ASSERT_EQ(RIPPLE.init(nullptr, nullptr, nullptr, 0), STATE_READY);
    }
    TileGrid tile_grid{};
    // Rows are packed GW apart, so this holds only for destinations 20 blocks wide. Row 8, column
    // 10 is entry 8 * 21 + 10 = 178, the centre.
    GridPoint point(int row, int column) const { return tile_grid[row * GW + column]; }
};

void expect_point(GridPoint p, std::int32_t u, std::int32_t v, const char* what) {
    EXPECT_EQ(p.u, u) << what;
    EXPECT_EQ(p.v, v) << what;
}
}  // namespace

TEST_F(GridEffects, TwirlNamedPoints) {
    twirl_grid(dst.get(), 0, tile_grid);
    expect_point(point(8, 10), 32768, 32768, "centre");
    // One column right gives table index 4 * 1 * 1 = 4, whose integer sine is 6. Turning (2048, 0)
    // by 6 steps gives u = 0.0368 * 2048 = 75 and v = 0.9993 * 2048 = 2046, both added to 32768.
    expect_point(point(8, 11), 32843, 34814, "right of the centre, angle 6");
    // One row down gives index 1 and angle 1. Here u is -1023.98, which truncates towards zero to
    // -1023, hence 31745.
    expect_point(point(9, 10), 31745, 32774, "below the centre, angle 1");
    for (const std::int32_t us : TIMES_US) {
        twirl_grid(dst.get(), us, tile_grid);
        // At the centre x and y are both 0, so neither the angle nor the magnification can move
        // it.
        expect_point(point(8, 10), 32768, 32768, "centre");
    }
}

TEST_F(GridEffects, TwirlGridFollowsTheFormulas) {
    for (const std::int32_t us : TIMES_US) {
        twirl_grid(dst.get(), us, tile_grid);
        const float t = seconds(us);
        // The magnification swings between 0.75 and 1.25 at 0.3 turns per second. It is computed
        // in double and narrowed once, at the end.
        const float h = static_cast<float>(1.0 + std::sin(static_cast<double>(t) * 6.2831853 * 0.3) * 0.25);
        const std::int32_t pB = static_cast<std::int32_t>(t * 300.0f);
        for (int i = -8; i <= 8; ++i) {
            for (int j = -10; j <= 10; ++j) {
                // The inner mask wraps the table index. The outer one makes a negative angle
                // usable as an index: -256 becomes 768, the same direction.
                const int a = sine_table_int[(i * i + 4 * j * j + pB) & 1023] & 1023;
                const float x = static_cast<float>(j) * (h * 2048.0f), y = (h * 1024.0f) * static_cast<float>(i);
                // The cosine is the sine a quarter turn on. The index is left unmasked because the
                // table runs on to entry 1279, the largest that a + 256 can reach.
                const float sn = sine_table[a], cs = sine_table[a + 256];
                const GridPoint p = point(i + 8, j + 10);
                // The cast comes before the centre is added. Adding first would turn -1023.98 into
                // 31744 instead of 31745.
                ASSERT_EQ(p.u, static_cast<std::int32_t>(sn * x - cs * y) + 32768) << us << " " << i << "," << j;
                ASSERT_EQ(p.v, static_cast<std::int32_t>(sn * y + x * cs) + 32768) << us << " " << i << "," << j;
            }
        }
    }
}

TEST_F(GridEffects, WaveGrid) {
    wave_grid(dst.get(), 0, tile_grid);
    // At T = 0 the sine terms vanish and the bases are 32 * 256 = 8192 and (48 + 32) * 256 =
    // 20480. Each is added twice, giving 16384 and 40960.
    expect_point(point(0, 0), 16384, 40960, "top left at T = 0");
    // Drawn from src1: the top-left pixel is texel (row 160, column 64).
    wave_render(STATE_READY, tex.get(), nullptr, dst.get(), 0, 0);
    EXPECT_EQ(dst->words()[0], tex->palette[tex->indices()[160 * 256 + 64]]);

    for (const std::int32_t us : TIMES_US) {
        wave_grid(dst.get(), us, tile_grid);
        const float t = seconds(us);
        const std::int32_t pA = static_cast<std::int32_t>(t * 500.0f), pB = static_cast<std::int32_t>(t * 300.0f),
                           pC = static_cast<std::int32_t>(t * 1000.0f);
        // The pan factor is about a third of a turn per second, so the bases repeat roughly every
        // three seconds.
        const double pan = static_cast<double>(t) * 2.0943333333333336;
        // The base is truncated once and then added twice below. Truncating the doubled value
        // instead could come out one unit higher.
        const std::int32_t baseU = static_cast<std::int32_t>((32.0 + std::sin(pan) * 16.0) * 256.0);
        const std::int32_t baseV = static_cast<std::int32_t>((48.0 + std::cos(pan) * 32.0) * 256.0);
        for (int n = 0; n < GH; ++n) {
            for (int k = 0; k < GW; ++k) {
                // The row and column terms are cast separately before they are summed, because a
                // single cast of their float sum can differ by a unit.
                const std::int32_t u = static_cast<std::int32_t>(S(pC + n * ROW_STEP_C) * 2048.0f) + baseU + k * 2048 +
                                       static_cast<std::int32_t>(S(pA + k * COL_STEP) * 4096.0f) + baseU;
                const std::int32_t v = static_cast<std::int32_t>(S(pA + n * ROW_STEP_A) * 2048.0f) + baseV + n * 2048 +
                                       static_cast<std::int32_t>(S(pB + k * COL_STEP) * 8192.0f) + baseV;
                ASSERT_EQ(point(n, k).u, u) << us << " " << n << "," << k;
                ASSERT_EQ(point(n, k).v, v) << us << " " << n << "," << k;
            }
        }
    }
}

// At T = 0 every phase is 0 and the magnification 1 (sx 2048, sy 1024 per
// grid step); the row terms S(128 n) and S(64 n) are 0 at the rows below. The
// centre is moved only by its column term S(510) = 0.01227: 12 and 25 units.
// The top-left corner (i = -8, j = -10) is scaled by f = 0.8 + 0.2 S(464) =
// 0.8580570 to -17573.006 and -7029.203 and moved by its column term
// S(255) = 0.99998: 1023 and 2047; the bottom-right corner mirrors it.
TEST_F(GridEffects, RippleNamedPoints) {
    ripple_grid(dst.get(), 0, tile_grid);
    expect_point(point(8, 10), 32768 + 12, 32768 + 25, "centre");
    expect_point(point(0, 0), 32768 - 17573 + 1023, 32768 - 7029 + 2047, "top left");
    // The last grid column reads column term 15, S(765) = -0.99983, which truncates to -1023 and
    // -2047. The row terms wrap to 0, as 16 * 128 and 16 * 64 are whole turns.
    expect_point(point(16, 20), 32768 + 17573 - 1023, 32768 + 7029 - 2047, "bottom right");
}

// Grid column j reads column term (j + 20) >> 1: 5 for j = -10 and -9, up to 15.
TEST_F(GridEffects, RippleGrid) {
    for (const std::int32_t us : TIMES_US) {
        ripple_grid(dst.get(), us, tile_grid);
        const float t = seconds(us);
        const std::int32_t pA = static_cast<std::int32_t>(t * 500.0f), pB = static_cast<std::int32_t>(t * 300.0f),
                           pC = static_cast<std::int32_t>(t * 1000.0f);
        const float h = static_cast<float>(1.0 + std::sin(static_cast<double>(t) * 6.2831853) * 0.25);
        const float sx = (h * 8.0f) * 256.0f, sy = (h * 4.0f) * 256.0f;
        for (int n = 0; n < GH; ++n) {
            const int i = n - 8;
            for (int j = -10; j <= 10; ++j) {
                // j + 20 runs from 10 to 30 and is never negative, so the division gives the same
                // result as the shift.
                const int k = (j + 20) / 2;
                // The scale stays between 0.6 and 1.0. Columns weigh four times as much as rows in
                // the squared distance, matching sx being twice sy.
                const float f = static_cast<float>(0.8 + static_cast<double>(S(pB + i * i + 4 * j * j)) * 0.2);
                const std::int32_t u = static_cast<std::int32_t>((static_cast<float>(j) * sx) * f) +
                                       static_cast<std::int32_t>(S(pC + n * ROW_STEP_C) * 1024.0f) +
                                       static_cast<std::int32_t>(S(pA + k * COL_STEP) * 1024.0f) + 32768;
                const std::int32_t v = static_cast<std::int32_t>(f * (sy * static_cast<float>(i))) +
                                       static_cast<std::int32_t>(S(pA + n * ROW_STEP_A) * 1024.0f) +
                                       static_cast<std::int32_t>(S(pB + k * COL_STEP) * 2048.0f) + 32768;
                ASSERT_EQ(point(n, j + 10).u, u) << us << " " << n << "," << j;
                ASSERT_EQ(point(n, j + 10).v, v) << us << " " << n << "," << j;
            }
        }
    }
}

// The grid is filled, then grid_map refuses the texture; destinations beyond
// the column terms or the grid end the run before anything is written.
TEST_F(GridEffects, FatalPaths) {
    fx::Pic flat = fx::noise_pic(256, 128, DEPTH_CLUT, 13);
    // The 168 x 64 cases need only 22 x 9 = 198 points, which would fit the grid, so it is the
    // width check that stops them. 168 x 128 needs 22 * 17 = 374 points and 160 x 136 needs 21 *
    // 18 = 378, both over the 357 of a 21 x 17 grid.
    const struct {
        EffectRenderFn render;
        Bitmap* src;
        std::int32_t dstW, dstH;
        const char* message;
    } cases[] = {
        {twirl_render, flat.get(), W, H, "tilefx - sourcemap must be 256x256"},
        {wave_render, flat.get(), W, H, "tilefx - sourcemap must be 256x256"},
        {ripple_render, flat.get(), W, H, "tilefx - sourcemap must be 256x256"},
        {wave_render, tex.get(), 168, 64, "wave - dest pic must be at most 167 pixels wide"},
        {ripple_render, tex.get(), 168, 64, "ripple - dest pic must be at most 167 pixels wide"},
        {twirl_render, tex.get(), 168, 128, "tilefx - dest pic too large for the tile grid"},
        {wave_render, tex.get(), 160, 136, "tilefx - dest pic too large for the tile grid"},
        {ripple_render, tex.get(), 160, 136, "tilefx - dest pic too large for the tile grid"},
    };
    for (const auto& c : cases) {
        const fx::Pic out = fx::noise_pic(c.dstW, c.dstH, DEPTH_TRUE, 15);
        fx::expect_fatal([&] { c.render(STATE_READY, c.src, nullptr, out.get(), 500000, 0); }, c.message, out.get());
    }
    // 167 pixels is still 20 blocks: drawn from their grids, the last 7
    // columns left as they were.
    using Grid = void (*)(const Bitmap*, std::int32_t, TileGrid&);
    for (const auto& [render, grid] : {std::pair<EffectRenderFn, Grid>{wave_render, wave_grid},
                                       std::pair<EffectRenderFn, Grid>{ripple_render, ripple_grid}}) {
        const fx::Pic widest = fx::noise_pic(167, 128, DEPTH_TRUE, 14);
        // The same seed as the picture above gives both the same starting pixels, so the undrawn
        // columns have to match as well.
        const fx::Pic expected = fx::noise_pic(167, 128, DEPTH_TRUE, 14);
        grid(expected.get(), 300000, tile_grid);
        grid_map(tex.get(), expected.get(), tile_grid);
        render(STATE_READY, tex.get(), nullptr, widest.get(), 300000, 0);
        EXPECT_EQ(fx::words_of(widest.get()), fx::words_of(expected.get()));
        // Pixel 159 ends the first row of the last full block. Its change shows that drawing
        // reached that far, which equality alone would not if both pictures had stayed untouched.
        EXPECT_NE(widest->words()[159], fx::noise_pic(167, 128, DEPTH_TRUE, 14)->words()[159]);
    }
}
