// shadem: fills a CLUT destination with a moving four-corner gradient of
// palette indices.
#pragma once
#include "runtime/effect.h"

// Angular rates, in radians per whole duration, of the sines that drive the
// corner values: top-left, top-right, bottom-left, bottom-right.
struct ShademParams {
    float rate0 = 0;
    float rate1 = 0;
    float rate2 = 0;
    float rate3 = 0;
};

// The state is the entry's ShademParams record. The render writes dst; src1
// and src2 are not used.
EffectRender shadem_render;
constexpr Effect SHADEM = record_effect(shadem_render);
