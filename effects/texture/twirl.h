// "Twirl": rings of a 256x256 CLUT picture turned against each other around
// the centre, with a breathing scale, drawn through the grid mapper.
#pragma once
#include "effects/texture/grid_map.h"
#include "runtime/effect.h"

// No parameters, no state. src1: 256x256 CLUT; dst: truecolour or CLUT.
// Progress is the time since the entry's start.
EffectRender twirl_render;
constexpr Effect TWIRL{grid_effect_init, twirl_render, no_deinit};

// The grid twirl_render maps dst through at elapsedUs. Ends the run, before
// anything is written, when dst is too large for it.
void twirl_grid(const Bitmap* dst, std::int32_t elapsedUs, TileGrid& tile_grid);
