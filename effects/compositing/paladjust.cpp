// paladjust: the working palette of a CLUT picture recomputed every frame from
// the palette as loaded, at a level between two brightness levels.
#include "effects/compositing/paladjust.h"

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"

namespace {

// Double to unsigned 32-bit, truncated toward zero and saturating (negative
// and NaN give 0), the same on every machine.
std::uint32_t trunc_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967296.0) return UINT32_MAX;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

void paladjust_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap*, std::int32_t elapsed_us,
                      std::int32_t duration_us) {
    const PalAdjustParams& p = state.as<PalAdjustParams>();
    if (src1->depth != DEPTH_CLUT) fatal_error("paladjust: you may only use this with clut pics");
    float f = static_cast<float>(elapsed_us) / static_cast<float>(duration_us);
    if (f > 1.0f) {
        f = 1.0f;
    } else if (f < 0.0f) {
        f = 0.0f;
    }
    const float level = p.levelFrom + (p.levelTo - p.levelFrom) * f;
    const std::uint32_t m = trunc_u32(static_cast<double>(level) * 256.0) & 0xffff;  // 8.8 fixed point

    const std::uint32_t* base = src1->basePalette;
    std::uint32_t* out = src1->palette;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t e = base[i];
        std::uint32_t faded = 0;
        for (int shift = 0; shift < 32; shift += 8)
            faded |= (((((e >> shift) & 0xff) * m) >> 8) & 0xff) << shift;
        out[i] = faded;
    }
}
