// Ripple: a breathing, ring-modulated magnification of a 256x256 CLUT picture
// with travelling displacements, drawn through the grid mapper.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// Widest destination: the column terms hold (width >> 3) + 1 <= 21 entries.
constexpr std::int32_t RIPPLE_MAX_WIDTH = 167;

// No parameters; the state is STATE_READY. src1: 256x256 CLUT; dst: truecolour
// or CLUT. Progress is the time since the entry's start.
EffectState ripple_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void ripple_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                   std::int32_t elapsedUs, std::int32_t durationUs);
void ripple_deinit(EffectState state);
