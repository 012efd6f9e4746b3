// xfade: a whole-picture crossfade from src1 (at the entry's start) to src2
// (at its end) that replaces a truecolour dst.
#pragma once
#include "runtime/effect.h"

// The state is STATE_READY, never read.
EffectRender xfade_render;
inline EffectState xfade_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void xfade_deinit(EffectState) {}
constexpr Effect XFADE{xfade_init, xfade_render, xfade_deinit};
