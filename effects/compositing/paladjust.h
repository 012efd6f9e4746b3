// paladjust: fades a CLUT picture's working palette between two brightness
// levels, always recomputed from the palette as loaded.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

struct PalAdjustParams {
    float levelFrom = 0;  // level at the entry's start (1.0 = the palette as loaded)
    float levelTo = 0;    // level at the entry's end
};

// param is a PalAdjustParams record; init hands it through as the state. The
// render rewrites src1's working palette; src2 and dst are not used.
EffectState paladjust_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void paladjust_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void paladjust_deinit(EffectState state);
