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
inline EffectState shadem_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void shadem_deinit(EffectState) {}
constexpr Effect SHADEM{shadem_init, shadem_render, shadem_deinit};
