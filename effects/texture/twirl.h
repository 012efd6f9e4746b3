// "Twirl": rings of a 256x256 CLUT picture turned against each other around
// the centre, with a breathing scale, drawn through the grid mapper.
#pragma once
#include "effects/texture/grid_map.h"
#include "runtime/effect.h"

// No parameters, no state: the init builds the sine tables the first time
// and returns STATE_READY. src1: 256x256 CLUT; dst: truecolour or CLUT.
// Progress is the time since the entry's start.
EffectRender twirl_render;
inline EffectState twirl_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t duration_us) {
    return grid_effect_init(param, src1, src2, duration_us);
}
inline void twirl_deinit(EffectState) {}
constexpr Effect TWIRL{twirl_init, twirl_render, twirl_deinit};

// The grid twirl_render maps dst through at elapsed_us. Ends the run, before
// anything is written, when dst is too large for it.
void twirl_grid(const Bitmap* dst, std::int32_t elapsed_us, TileGrid& tile_grid);
