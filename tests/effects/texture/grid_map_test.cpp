// The grid mapper on hand-made grids: uniform, unscaled, wrapping, floor
// shifts, a reference from the closed-form interpolation, partial blocks and
// the refusals.
#include "effects/texture/grid_map.h"

#include <gtest/gtest.h>

#include "tests/support/effect_fixture.h"

namespace {
constexpr int W = 160, H = 128, GW = W / 8 + 1, GH = H / 8 + 1;

// Texel (row, column) of the 256x256 texture, wrapped.
std::uint8_t texel(const Bitmap* tex, std::int32_t u, std::int32_t v) {
    return tex->indices()[((v >> 8) & 255) * 256 + ((u >> 8) & 255)];
}

TileGrid tile_grid{};

void set_grid(std::int32_t gw, std::int32_t gh, auto point) {
    for (std::int32_t i = 0; i < gh; ++i)
        for (std::int32_t j = 0; j < gw; ++j) tile_grid[i * gw + j] = point(i, j);
}

struct GridMap : ::testing::Test {
    fx::Pic tex = fx::noise_pic(256, 256, DEPTH_CLUT, 7);
    fx::Pic dst = fx::noise_pic(W, H, DEPTH_TRUE, 8);
    std::uint32_t at(std::int32_t x, std::int32_t y) const { return dst->words()[y * dst->width + x]; }
};
}  // namespace

TEST_F(GridMap, EqualCornersDrawOneTexel) {
    set_grid(GW, GH, [](int, int) { return GridPoint{0x12ff, 0x5680}; });
    grid_map(tex.get(), dst.get(), tile_grid);
    const std::uint32_t expected = tex->palette[tex->indices()[0x56 * 256 + 0x12]];
    for (int i = 0; i < W * H; ++i) ASSERT_EQ(dst->words()[i], expected) << i;
}

// 2048 units per grid step is 8 texels per 8 pixels: the picture unscaled,
// wrapping past column 255 and row 255, into truecolour and into indices.
TEST_F(GridMap, UnscaledGridCopiesTheTexture) {
    const std::int32_t u0 = 200 * 256 + 77, v0 = 190 * 256;
    set_grid(GW, GH, [&](int i, int j) { return GridPoint{u0 + j * 2048, v0 + i * 2048}; });
    grid_map(tex.get(), dst.get(), tile_grid);
    fx::Pic indices = fx::noise_pic(W, H, DEPTH_CLUT, 9);
    const std::uint32_t palette0 = indices->palette[0];
    grid_map(tex.get(), indices.get(), tile_grid);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::uint8_t t = tex->indices()[((190 + y) & 255) * 256 + ((200 + x) & 255)];
            ASSERT_EQ(at(x, y), tex->palette[t]) << x << "," << y;
            ASSERT_EQ(indices->indices()[y * W + x], t) << x << "," << y;
        }
    }
    EXPECT_EQ(indices->palette[0], palette0);  // an index destination keeps its palette
}

// Only bits 8-15 pick the texel; the bits above still steer the steps. A
// step of -256 per block is -32 per pixel, whatever the base holds above
// bit 15, negative bases included.
TEST_F(GridMap, CoordinatesWrapAtSixteenBits) {
    for (const std::int32_t base : {65280, 65280 + 65536, 65280 - 3 * 65536}) {
        set_grid(GW, GH, [&](int i, int j) { return GridPoint{base - 256 * j, 1000 * i}; });
        grid_map(tex.get(), dst.get(), tile_grid);
        EXPECT_EQ(at(0, 0), tex->palette[texel(tex.get(), 65280, 0)]);
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(at(x, 0), tex->palette[texel(tex.get(), base - 32 * x, 0)]) << "base " << base << " x " << x;
    }
}

// The steps are floor shifts: a difference of -1 over a block is a step of -1
// per pixel, and the change of the step per row floors too.
TEST_F(GridMap, StepsAreFloorShifts) {
    const std::int32_t tlu = 0x100;
    set_grid(GW, GH, [&](int i, int j) { return GridPoint{tlu - j, 0x4000 + 0x100 * i}; });
    grid_map(tex.get(), dst.get(), tile_grid);
    EXPECT_EQ(at(0, 0), tex->palette[texel(tex.get(), 0x100, 0x4000)]);
    EXPECT_EQ(at(1, 0), tex->palette[texel(tex.get(), 0xff, 0x4000)]);  // column 0, not 1

    // Top edge 2056 per block (257 per pixel), bottom 2048 (256): the step
    // changes by floor(-1 / 8) = -1 per row, so row 7 steps 250 per pixel.
    set_grid(GW, GH, [](int i, int j) { return GridPoint{j * (i % 2 ? 2048 : 2056), i * 2048}; });
    grid_map(tex.get(), dst.get(), tile_grid);
    EXPECT_EQ(at(7, 7), tex->palette[texel(tex.get(), 7 * 250, 7 * 256)]);
}

// Random continuous corners against the interpolation written in closed form:
// pixel (r, c) of a block is TL + r * left step + c * (top step + r * change).
TEST_F(GridMap, MatchesClosedFormInterpolation) {
    std::mt19937 rng(99);
    set_grid(GW, GH, [&](int i, int j) {
        return GridPoint{j * 2048 + static_cast<std::int32_t>(rng() % 6000) - 3000,
                         i * 2048 + static_cast<std::int32_t>(rng() % 6000) - 3000};
    });
    grid_map(tex.get(), dst.get(), tile_grid);
    for (int by = 0; by < H / 8; ++by) {
        for (int bx = 0; bx < W / 8; ++bx) {
            const GridPoint tl = tile_grid[by * GW + bx], tr = tile_grid[by * GW + bx + 1];
            const GridPoint bl = tile_grid[(by + 1) * GW + bx], br = tile_grid[(by + 1) * GW + bx + 1];
            const int du = (tr.u - tl.u) >> 3, dv = (tr.v - tl.v) >> 3;
            const int ddu = (((br.u - bl.u) >> 3) - du) >> 3, ddv = (((br.v - bl.v) >> 3) - dv) >> 3;
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    const int u = tl.u + r * ((bl.u - tl.u) >> 3) + c * (du + r * ddu);
                    const int v = tl.v + r * ((bl.v - tl.v) >> 3) + c * (dv + r * ddv);
                    ASSERT_EQ(at(bx * 8 + c, by * 8 + r), tex->palette[texel(tex.get(), u, v)])
                        << "block " << bx << "," << by << " pixel " << c << "," << r;
                }
            }
        }
    }
}

// 164 x 130 still reads a 21 x 17 grid and draws 20 x 16 blocks; the last 4
// columns and 2 rows keep what they held.
TEST_F(GridMap, PartialBlocksStayUntouched) {
    fx::Pic wide = fx::noise_pic(164, 130, DEPTH_TRUE, 3);
    fx::fill_bytes(wide.get(), 0xA5);
    set_grid(GW, GH, [](int i, int j) { return GridPoint{j * 2048, i * 2048}; });
    grid_map(tex.get(), wide.get(), tile_grid);
    for (int y = 0; y < 130; ++y) {
        for (int x = 0; x < 164; ++x) {
            const std::uint32_t p = wide->words()[y * 164 + x];
            if (x < 160 && y < 128)
                ASSERT_EQ(p, tex->palette[tex->indices()[y * 256 + x]]) << x << "," << y;
            else
                ASSERT_EQ(p, 0xA5A5A5A5u) << x << "," << y;
        }
    }
    fx::Pic narrow = fx::noise_pic(7, 100, DEPTH_TRUE, 4);
    fx::fill_bytes(narrow.get(), 0xA5);
    grid_map(tex.get(), narrow.get(), tile_grid);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(narrow->words()[i], 0xA5A5A5A5u);
}

// A truecolour texture, or a destination neither truecolour nor indices:
// nothing drawn, nothing said.
TEST_F(GridMap, SilentRefusals) {
    set_grid(GW, GH, [](int i, int j) { return GridPoint{j * 2048, i * 2048}; });
    fx::Pic trueTex = fx::noise_pic(256, 256, DEPTH_TRUE, 5);
    fx::Pic odd = fx::noise_pic(W, H, 16, 6);
    fx::fill_bytes(dst.get(), 0xA5);
    fx::fill_bytes(odd.get(), 0xA5);
    testing::internal::CaptureStdout();
    grid_map(trueTex.get(), dst.get(), tile_grid);
    grid_map(tex.get(), odd.get(), tile_grid);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int i = 0; i < W * H; ++i) ASSERT_EQ(dst->words()[i], 0xA5A5A5A5u);
    for (int i = 0; i < W * H; ++i) ASSERT_EQ(odd->indices()[i], 0xA5);
}

TEST_F(GridMap, FatalSizes) {
    const struct {
        std::int32_t texW, texH, dstW, dstH;
        const char* message;
    } cases[] = {
        {256, 128, W, H, "tilefx - sourcemap must be 256x256"},
        {128, 256, W, H, "tilefx - sourcemap must be 256x256"},
        {255, 256, W, H, "tilefx - sourcemap must be 256x256"},
        // 22 x 17 points: one column more than the grid holds.
        {256, 256, 168, 128, "tilefx - dest pic too large for the tile grid"},
        {256, 256, 160, 136, "tilefx - dest pic too large for the tile grid"},
    };
    for (const auto& c : cases) {
        fx::Pic t = fx::noise_pic(c.texW, c.texH, DEPTH_CLUT, 1);
        const fx::Pic out = fx::noise_pic(c.dstW, c.dstH, DEPTH_TRUE, 2);
        SCOPED_TRACE(std::to_string(c.texW) + "x" + std::to_string(c.texH) + " into " + std::to_string(c.dstW) + "x" +
                     std::to_string(c.dstH));
        fx::expect_fatal([&] { grid_map(t.get(), out.get(), tile_grid); }, c.message, out.get());
    }
}
