// Twirl, Wave and Ripple: the grid each fills for a 160 x 128 destination,
// at the named points, at golden points of later times and by the shape of
// the whole grid at any time, then drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "effects/texture/grid_map.h"
#include "effects/texture/ripple.h"
#include "effects/texture/twirl.h"
#include "effects/texture/wave.h"
#include "tests/support/effect_fixture.h"

namespace {
constexpr int W = 160, H = 128, GW = 21, GH = 17;
// At 1 microsecond the integer phases still truncate to 0 while the sine and cosine factors
// already see a non-zero time. At 17.5 s the phases are far past one turn: 17500 & 1023 = 92, so
// wrapping is covered too.
const std::int32_t TIMES_US[] = {0, 1, 333333, 1234567, 2999999, 17500000};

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

// A grid point at a time: grid row and column (0-based, as tile_grid holds
// them) and its coordinates, as the grid effects drew them when their grids
// were checked point by point against the formulas: the four corners, two
// inner points and the point left of the centre, at 1.234567 s and 17.5 s.
struct GoldenPoint {
    std::int32_t us;
    int row, column;
    std::int32_t u, v;
};
using GridFill = void (*)(const Bitmap*, std::int32_t, TileGrid&);

void expect_golden(const Bitmap* dst, GridFill fill, std::initializer_list<GoldenPoint> golden) {
    TileGrid grid{};
    for (const GoldenPoint& g : golden) {
        fill(dst, g.us, grid);
        const GridPoint p = grid[g.row * GW + g.column];
        EXPECT_EQ(p.u, g.u) << g.us << " us, point " << g.row << "," << g.column;
        EXPECT_EQ(p.v, g.v) << g.us << " us, point " << g.row << "," << g.column;
    }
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

TEST_F(GridEffects, TwirlGoldenPoints) {
    expect_golden(dst.get(), twirl_grid,
                  {{1234567, 0, 0, 58015, 39259},   {1234567, 0, 20, 10009, 45479},  {1234567, 16, 0, 55527, 20057},
                   {1234567, 16, 20, 7521, 26277},  {1234567, 3, 7, 32260, 23330},   {1234567, 12, 15, 31013, 45683},
                   {1234567, 8, 9, 30538, 31829},   {17500000, 0, 0, 57765, 21135},  {17500000, 0, 20, 22690, 58431},
                   {17500000, 16, 0, 42846, 7105},  {17500000, 16, 20, 7771, 44401}, {17500000, 3, 7, 25975, 25435},
                   {17500000, 12, 15, 45536, 37966}, {17500000, 8, 9, 30435, 31717}});
}

// Each point is turned about the centre: the points mirrored through the
// centre share their angle and land mirrored, and every point keeps its
// distance from the centre, (2048 j, 1024 i) for grid column j and row i
// counted from it, times the one breathing scale of the frame, 0.75 to 1.25
// (1 at the start). Truncation moves a coordinate by less than one unit.
TEST_F(GridEffects, TwirlTurnsEveryPointAboutTheCentre) {
    for (const std::int32_t us : TIMES_US) {
        twirl_grid(dst.get(), us, tile_grid);
        const GridPoint corner = point(0, 0);
        const double scale = std::hypot(corner.u - 32768.0, corner.v - 32768.0) / std::hypot(10 * 2048.0, 8 * 1024.0);
        EXPECT_GE(scale, 0.75) << us;
        EXPECT_LE(scale, 1.25) << us;
        if (us == 0) {
            EXPECT_NEAR(scale, 1.0, 1e-4);
        }
        for (int i = -8; i <= 8; ++i) {
            for (int j = -10; j <= 10; ++j) {
                const GridPoint p = point(i + 8, j + 10), m = point(8 - i, 10 - j);
                ASSERT_EQ(p.u + m.u, 65536) << us << " " << i << "," << j;
                ASSERT_EQ(p.v + m.v, 65536) << us << " " << i << "," << j;
                const double r = std::hypot(p.u - 32768.0, p.v - 32768.0);
                ASSERT_NEAR(r, scale * std::hypot(j * 2048.0, i * 1024.0), 3.0) << us << " " << i << "," << j;
            }
        }
    }
}

TEST_F(GridEffects, WaveGrid) {
    wave_grid(dst.get(), 0, tile_grid);
    expect_point(point(0, 0), 16384, 40960, "top left at T = 0");
    // Drawn from src1: the top-left pixel is texel (row 160, column 64).
    wave_render(STATE_READY, tex.get(), nullptr, dst.get(), 0, 0);
    EXPECT_EQ(dst->words()[0], tex->palette[tex->indices()[160 * 256 + 64]]);

    expect_golden(dst.get(), wave_grid,
                  {{1234567, 0, 0, 20212, 15696},   {1234567, 0, 20, 61253, 15823},  {1234567, 16, 0, 20212, 48464},
                   {1234567, 16, 20, 61253, 48591}, {1234567, 3, 7, 32818, 6885},    {1234567, 12, 15, 52779, 42028},
                   {1234567, 8, 9, 42388, 20648},   {17500000, 0, 0, 9239, 38045},   {17500000, 0, 20, 50296, 37903},
                   {17500000, 16, 0, 9239, 70813},  {17500000, 16, 20, 50296, 70671}, {17500000, 3, 7, 21529, 38112},
                   {17500000, 12, 15, 42863, 53466}, {17500000, 8, 9, 28636, 45978}});
}

// Wave's displacements each follow the grid row or the grid column alone: u
// moves with the row by the same amount in every column, v with the column
// by the same amount in every row. Around the steps of 2048 units (8 texels)
// per block, u strays by at most 2 x 4096 along a row and 2 x 2048 down a
// column, v by 2 x 8192 along a row and 2 x 2048 down a column.
TEST_F(GridEffects, WaveDisplacementsFollowRowsAndColumnsApart) {
    for (const std::int32_t us : TIMES_US) {
        wave_grid(dst.get(), us, tile_grid);
        for (int n = 0; n < GH; ++n) {
            for (int k = 0; k < GW; ++k) {
                const GridPoint p = point(n, k);
                ASSERT_EQ(p.u - point(0, k).u, point(n, 0).u - point(0, 0).u) << us << " " << n << "," << k;
                ASSERT_EQ(p.v - point(n, 0).v, point(0, k).v - point(0, 0).v) << us << " " << n << "," << k;
                EXPECT_LE(std::abs(p.u - point(n, 0).u - k * 2048), 2 * 4096 + 1) << us << " " << n << "," << k;
                EXPECT_LE(std::abs(p.u - point(0, k).u), 2 * 2048 + 1) << us << " " << n << "," << k;
                EXPECT_LE(std::abs(p.v - point(n, 0).v), 2 * 8192 + 1) << us << " " << n << "," << k;
                EXPECT_LE(std::abs(p.v - point(0, k).v - n * 2048), 2 * 2048 + 1) << us << " " << n << "," << k;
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

TEST_F(GridEffects, RippleGoldenPoints) {
    expect_golden(dst.get(), ripple_grid,
                  {{1234567, 0, 0, 17170, 24542},   {1234567, 0, 20, 50339, 27139},  {1234567, 16, 0, 17170, 37148},
                   {1234567, 16, 20, 50339, 39745}, {1234567, 3, 7, 25412, 24009},   {1234567, 12, 15, 43395, 37319},
                   {1234567, 8, 9, 31643, 31477},   {17500000, 0, 0, 17922, 28159},  {17500000, 0, 20, 48711, 25263},
                   {17500000, 16, 0, 17922, 39685}, {17500000, 16, 20, 48711, 36789}, {17500000, 3, 7, 26589, 26387},
                   {17500000, 12, 15, 43256, 35824}, {17500000, 8, 9, 31334, 32121}});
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
