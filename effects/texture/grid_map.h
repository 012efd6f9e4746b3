// The grid mapper: fills 8x8 pixel blocks of a destination from a 256x256 CLUT
// texture, interpolating the texture coordinates of each block's corners.
#pragma once
#include <array>
#include <cstdint>

#include "runtime/effect.h"

// A texture coordinate, 8.8 fixed point: bits 8-15 the texel 0..255, bits 0-7
// the fraction. Sampling wraps every 256 texels (65536 units); the higher bits
// still count in the differences between neighbouring points.
struct GridPoint {
    std::int32_t u;  // texture column
    std::int32_t v;  // texture row
};

// The 21 x 17 grid of a 160 x 128 destination.
constexpr std::int32_t TILE_GRID_POINTS = 357;

// The texture coordinates of one frame's block corners, row-major: the corner
// of block row i, block column j is tile_grid[i * ((dst width >> 3) + 1) + j].
// A grid effect fills one each frame and hands it to grid_map.
using TileGrid = std::array<GridPoint, TILE_GRID_POINTS>;

// Ends the run when dst needs more grid points than a TileGrid holds. Grid
// effects call it before they fill the grid; grid_map calls it too.
void grid_check_size(const Bitmap* dst);

// The init of every grid effect: builds the sine tables the first time
// (sine_tables_built still 0); the state is STATE_READY.
EffectInit grid_effect_init;

// Draws the whole 8x8 blocks of dst (truecolour: palette words; CLUT: indices)
// from src, which must be 256x256, through the corners of tile_grid. A
// non-CLUT src or a dst of another depth draws nothing.
void grid_map(const Bitmap* src, Bitmap* dst, const TileGrid& tile_grid);
