// Copytrans: a moving rectangle of a CLUT picture added onto a truecolour
// destination at a level that changes over time; black adds nothing, so dark
// parts are transparent.
#pragma once
#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

// The state is the entry's CopyFadeParams record. src1 is the CLUT picture,
// dst the truecolour destination; src2 is ignored.
EffectRender copytrans_render;
inline EffectState copytrans_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void copytrans_deinit(EffectState) {}
constexpr Effect COPYTRANS{copytrans_init, copytrans_render, copytrans_deinit};
