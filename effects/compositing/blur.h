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

constexpr Effect SIMPLEBLUR = stateless_effect(simpleblur_render);
constexpr Effect STRIPEBLUR = stateless_effect(stripeblur_render);
constexpr Effect EDGEDET = stateless_effect(edgedet_render);
