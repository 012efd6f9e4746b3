// Ripple: a breathing, ring-modulated magnification of a 256x256 CLUT picture
// with travelling displacements, drawn through the grid mapper.
#pragma once
#include <cstdint>

#include "effects/texture/grid_map.h"
#include "runtime/effect.h"

// Widest destination: the column terms hold (width >> 3) + 1 <= 21 entries.
constexpr std::int32_t RIPPLE_MAX_WIDTH = 167;

// No parameters, no state: the init builds the sine tables the first time
// and returns STATE_READY. src1: 256x256 CLUT; dst: truecolour or CLUT.
// Progress is the time since the entry's start.
EffectRender ripple_render;
inline EffectState ripple_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t duration_us) {
    return grid_effect_init(param, src1, src2, duration_us);
}
inline void ripple_deinit(EffectState) {}
constexpr Effect RIPPLE{ripple_init, ripple_render, ripple_deinit};

// The grid ripple_render maps dst through at elapsed_us. Ends the run, before
// anything is written, when dst is too large for it.
void ripple_grid(const Bitmap* dst, std::int32_t elapsed_us, TileGrid& tile_grid);
