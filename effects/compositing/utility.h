// Small utility effects: clear (zeroes src1 once, at init), the progress dot
// (one "." line per frame) and dummy (whole-picture copy, CLUT to truecolour
// through the working palette).
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// Clears src1's pixels (not its palettes) and returns STATE_READY; the render
// and deinit do nothing.
EffectState clear_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void clear_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsedUs, std::int32_t durationUs);
void clear_deinit(EffectState state);

// The init hands param through; the render prints ".\n" and reads nothing.
EffectState progress_dot_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void progress_dot_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                         std::int32_t elapsedUs, std::int32_t durationUs);
void progress_dot_deinit(EffectState state);

// The init returns STATE_READY; the render copies src1 to dst.
EffectState dummy_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void dummy_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsedUs, std::int32_t durationUs);
void dummy_deinit(EffectState state);
