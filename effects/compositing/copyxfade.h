// CopyXfade: a moving rectangle of two equally sized CLUT pictures, crossfaded
// by level (1 shows src1, 0 shows src2) and added onto a truecolour
// destination. Timed as "Crossfade Scrollers".
#pragma once
#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

// The state is the entry's CopyFadeParams record.
EffectRender copyxfade_render;
inline EffectState copyxfade_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void copyxfade_deinit(EffectState) {}
constexpr Effect COPYXFADE{copyxfade_init, copyxfade_render, copyxfade_deinit};
