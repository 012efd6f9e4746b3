// CopyCon and Copyadd: the plain moving-rectangle blits. CopyCon replaces the
// destination's pixels, Copyadd adds onto them with saturation; a CLUT source
// goes through its working palette onto a truecolour destination.
#pragma once
#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

// The state is the entry's CopyParams record. src1 is the source picture,
// dst the destination; src2 is ignored.
EffectRender copycon_render;
inline EffectState copycon_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void copycon_deinit(EffectState) {}
constexpr Effect COPYCON{copycon_init, copycon_render, copycon_deinit};

EffectRender copyadd_render;
inline EffectState copyadd_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void copyadd_deinit(EffectState) {}
constexpr Effect COPYADD{copyadd_init, copyadd_render, copyadd_deinit};
