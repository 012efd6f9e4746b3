// Whole-frame arithmetic: six effects that combine two truecolour frames word
// by word into a third (saturating and wrapping add and subtract, 1:1 and 3:1
// mixes). They keep no state and ignore their record and the time; src1,
// src2 and dst may be the same bitmap (the timeline adds in place onto the
// screen).
#pragma once
#include "runtime/effect.h"

// Each word of dst from the words a of src1 and b of src2 at its index:
EffectRender add_clamp_render;       // per channel min(a + b, 63); timed as "Adding with clamping"
EffectRender subtract_clamp_render;  // sat_sub18: a - b clamped at 0, with the whole-word borrow
EffectRender add_wrap_render;        // per channel (a + b) mod 64
EffectRender subtract_wrap_render;   // whole words subtracted and masked: mod 64, borrowing from the next
EffectRender combine50_render;       // per channel floor((a + b) / 2)
// Per channel floor((3a + b) / 4), over src1's width x height words; the
// widths must agree with one another rather than be 160.
EffectRender combine25_render;

constexpr Effect ADD_CLAMP = stateless_effect(add_clamp_render);
constexpr Effect SUBTRACT_CLAMP = stateless_effect(subtract_clamp_render);
constexpr Effect ADD_WRAP = stateless_effect(add_wrap_render);
constexpr Effect SUBTRACT_WRAP = stateless_effect(subtract_wrap_render);
constexpr Effect COMBINE50 = stateless_effect(combine50_render);
constexpr Effect COMBINE25 = stateless_effect(combine25_render);
