// Wave: a 256x256 CLUT picture panning on an ellipse under travelling sine
// displacements along columns and rows, drawn through the grid mapper.
#pragma once
#include <cstdint>

#include "effects/texture/grid_map.h"
#include "runtime/effect.h"

// Widest destination: the column terms hold (width >> 3) + 1 <= 21 entries.
constexpr std::int32_t WAVE_MAX_WIDTH = 167;

// No parameters, no state. src1: 256x256 CLUT; dst: truecolour or CLUT.
// Progress is the time since the entry's start.
EffectRender wave_render;
constexpr Effect WAVE{grid_effect_init, wave_render, no_deinit};

// The grid wave_render maps dst through at elapsedUs. Ends the run, before
// anything is written, when dst is too large for it.
void wave_grid(const Bitmap* dst, std::int32_t elapsedUs, TileGrid& tile_grid);
