// CopyXfade: a moving rectangle of two equally sized CLUT pictures, crossfaded
// by level (1 shows src1, 0 shows src2) and added onto a truecolour
// destination. Timed as "Crossfade Scrollers".
#pragma once
#include <cstdint>

#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

struct Bitmap;

// param is a CopyFadeParams record; init hands it through as the state.
EffectState copyxfade_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void copyxfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void copyxfade_deinit(EffectState state);
