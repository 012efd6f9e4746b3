// paladjust: fades a CLUT picture's working palette between two brightness
// levels, always recomputed from the palette as loaded.
#pragma once
#include "runtime/effect.h"

struct PalAdjustParams {
    float levelFrom = 0;  // level at the entry's start (1.0 = the palette as loaded)
    float levelTo = 0;    // level at the entry's end
};

// The state is the entry's PalAdjustParams record. The render rewrites
// src1's working palette; src2 and dst are not used.
EffectRender paladjust_render;
inline EffectState paladjust_init(const void* param, Bitmap*, Bitmap*, std::int32_t) { return {param}; }
inline void paladjust_deinit(EffectState) {}
constexpr Effect PALADJUST{paladjust_init, paladjust_render, paladjust_deinit};
