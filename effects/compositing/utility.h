// Small utility effects: clear (zeroes src1 once, at init), the progress dot
// (one "." line per frame) and dummy (whole-picture copy, CLUT to truecolour
// through the working palette).
#pragma once
#include "runtime/effect.h"

// Clears src1's pixels (not its palettes) and returns STATE_READY; there is
// nothing to render or release.
EffectInit clear_init;
inline void clear_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
inline void clear_deinit(EffectState) {}
constexpr Effect CLEAR{clear_init, clear_render, clear_deinit};

// The state is the entry's record, which is never read; the render prints
// ".\n" and reads nothing.
EffectRender progress_dot_render;
inline EffectState progress_dot_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void progress_dot_deinit(EffectState) {}
constexpr Effect PROGRESS_DOT{progress_dot_init, progress_dot_render, progress_dot_deinit};

// Copies src1 to dst; the state is STATE_READY, never read.
EffectRender dummy_render;
inline EffectState dummy_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void dummy_deinit(EffectState) {}
constexpr Effect DUMMY{dummy_init, dummy_render, dummy_deinit};
