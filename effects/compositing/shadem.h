// shadem: fills a CLUT destination with a moving four-corner gradient of
// palette indices.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// Angular rates, in radians per whole duration, of the sines that drive the
// corner values: top-left, top-right, bottom-left, bottom-right.
struct ShademParams {
    float rate0 = 0;
    float rate1 = 0;
    float rate2 = 0;
    float rate3 = 0;
};

// param is a ShademParams record; init hands it through as the state. The
// render writes dst; src1 and src2 are not used.
EffectState shadem_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void shadem_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                   std::int32_t elapsedUs, std::int32_t durationUs);
void shadem_deinit(EffectState state);
