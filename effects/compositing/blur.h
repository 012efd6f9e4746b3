// Whole-picture filters on truecolour bitmaps: Simpleblur (2x2 box), Stripeblur
// (recursive horizontal smear) and edgedet (falling-edge detector). Each works
// in place as well as from src1 into dst; src2, the record and the time are
// ignored.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// Each init returns STATE_READY; each deinit does nothing.

// Mean of the 2x2 block whose top-left corner is (x-1, y); first and last rows
// black, column 0 about half brightness. The timeline runs it in place.
EffectState simpleblur_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void simpleblur_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                       std::int32_t elapsedUs, std::int32_t durationUs);
void simpleblur_deinit(EffectState state);

EffectState stripeblur_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void stripeblur_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                       std::int32_t elapsedUs, std::int32_t durationUs);
void stripeblur_deinit(EffectState state);

EffectState edgedet_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void edgedet_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                    std::int32_t elapsedUs, std::int32_t durationUs);
void edgedet_deinit(EffectState state);
