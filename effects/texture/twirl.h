// "Twirl": rings of a 256x256 CLUT picture turned against each other around
// the centre, with a breathing scale, drawn through the grid mapper.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// No parameters; the state is STATE_READY. src1: 256x256 CLUT; dst: truecolour
// or CLUT. Progress is the time since the entry's start.
EffectState twirl_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void twirl_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsedUs, std::int32_t durationUs);
void twirl_deinit(EffectState state);
