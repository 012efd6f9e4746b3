// Whole-frame arithmetic: six effects that combine two truecolour frames word
// by word into a third (saturating and wrapping add and subtract, 1:1 and 3:1
// mixes). They keep no state and ignore their record and the time.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// Each init returns STATE_READY; each deinit does nothing. src1, src2 and dst
// may be the same bitmap (the timeline adds in place onto the screen).

// Per channel min(a + b, 63). Timed as "Adding with clamping".
EffectState add_clamp_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void add_clamp_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void add_clamp_deinit(EffectState state);

// sat_sub18: a - b clamped at 0, with the whole-word borrow.
EffectState subtract_clamp_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void subtract_clamp_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                           std::int32_t elapsedUs, std::int32_t durationUs);
void subtract_clamp_deinit(EffectState state);

// Per channel (a + b) mod 64.
EffectState add_wrap_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void add_wrap_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                     std::int32_t elapsedUs, std::int32_t durationUs);
void add_wrap_deinit(EffectState state);

// Whole words subtracted and masked: mod 64 with a borrow into the next channel.
EffectState subtract_wrap_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void subtract_wrap_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                          std::int32_t elapsedUs, std::int32_t durationUs);
void subtract_wrap_deinit(EffectState state);

// Per channel floor((a + b) / 2).
EffectState combine50_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void combine50_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void combine50_deinit(EffectState state);

// Per channel floor((3a + b) / 4), over src1's width x height words; the
// widths must agree with one another rather than be 160.
EffectState combine25_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void combine25_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void combine25_deinit(EffectState state);
