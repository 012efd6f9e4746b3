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

// Row-major: the corner of block row i, block column j is
// tile_grid[i * ((dst width >> 3) + 1) + j]. The calling effect fills it
// completely just before grid_map.
extern std::array<GridPoint, TILE_GRID_POINTS> tile_grid;

// Ends the run when dst needs more grid points than tile_grid holds. Grid
// effects call it before they fill the grid; grid_map calls it too.
void grid_check_size(const Bitmap* dst);

// The init of every grid effect: builds the sine tables the first time
// (sine_tables_built still 0); the state is STATE_READY.
EffectInit grid_effect_init;

// Draws the whole 8x8 blocks of dst (truecolour: palette words; CLUT: indices)
// from src, which must be 256x256. A non-CLUT src or a dst of another depth
// draws nothing.
void grid_map(const Bitmap* src, Bitmap* dst);
