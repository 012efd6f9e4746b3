// Whole-picture filters on truecolour bitmaps: Simpleblur (2x2 box), Stripeblur
// (recursive horizontal smear) and edgedet (falling-edge detector). Each works
// in place as well as from src1 into dst; src2, the record and the time are
// ignored, and none keeps a state.
#pragma once
#include "runtime/effect.h"

// Simpleblur: the mean of the 2x2 block whose top-left corner is (x-1, y);
// first and last rows black, column 0 about half brightness. The timeline
// runs it in place.
EffectRender simpleblur_render;
// Stripeblur: each row smeared left to right, then the next right to left.
EffectRender stripeblur_render;
// edgedet: twice each falling step from two columns left, saturated.
EffectRender edgedet_render;

// Each init returns STATE_READY; each deinit does nothing.
inline EffectState simpleblur_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void simpleblur_deinit(EffectState) {}
constexpr Effect SIMPLEBLUR{simpleblur_init, simpleblur_render, simpleblur_deinit};

inline EffectState stripeblur_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void stripeblur_deinit(EffectState) {}
constexpr Effect STRIPEBLUR{stripeblur_init, stripeblur_render, stripeblur_deinit};

inline EffectState edgedet_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
inline void edgedet_deinit(EffectState) {}
constexpr Effect EDGEDET{edgedet_init, edgedet_render, edgedet_deinit};
