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

// Every member's init returns STATE_READY and its deinit does nothing.
inline EffectState add_clamp_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void add_clamp_deinit(EffectState) {}
constexpr Effect ADD_CLAMP{add_clamp_init, add_clamp_render, add_clamp_deinit};

inline EffectState subtract_clamp_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void subtract_clamp_deinit(EffectState) {}
constexpr Effect SUBTRACT_CLAMP{subtract_clamp_init, subtract_clamp_render, subtract_clamp_deinit};

inline EffectState add_wrap_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void add_wrap_deinit(EffectState) {}
constexpr Effect ADD_WRAP{add_wrap_init, add_wrap_render, add_wrap_deinit};

inline EffectState subtract_wrap_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void subtract_wrap_deinit(EffectState) {}
constexpr Effect SUBTRACT_WRAP{subtract_wrap_init, subtract_wrap_render, subtract_wrap_deinit};

inline EffectState combine50_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void combine50_deinit(EffectState) {}
constexpr Effect COMBINE50{combine50_init, combine50_render, combine50_deinit};

inline EffectState combine25_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void combine25_deinit(EffectState) {}
constexpr Effect COMBINE25{combine25_init, combine25_render, combine25_deinit};
