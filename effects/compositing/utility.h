// Small utility effects: clear (zeroes src1 once, at init), the progress dot
// (one "." line per frame) and dummy (whole-picture copy, CLUT to truecolour
// through the working palette).
#pragma once
#include "runtime/effect.h"

// Clears src1's pixels (not its palettes) and returns STATE_READY; there is
// nothing to render or release.
EffectInit clear_init;
constexpr Effect CLEAR{clear_init, no_render, no_deinit};

// The state is the entry's record, which is never read; the render prints
// ".\n" and reads nothing.
EffectRender progress_dot_render;
constexpr Effect PROGRESS_DOT = record_effect(progress_dot_render);

// Copies src1 to dst.
EffectRender dummy_render;
constexpr Effect DUMMY = stateless_effect(dummy_render);
