// xfade: a whole-picture crossfade from src1 (at the entry's start) to src2
// (at its end) that replaces a truecolour dst.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// The init returns STATE_READY; the deinit does nothing.
EffectState xfade_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void xfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsedUs, std::int32_t durationUs);
void xfade_deinit(EffectState state);
