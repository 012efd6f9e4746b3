// Copytrans: a clipped rectangle of a CLUT picture added onto a truecolour
// destination through its working palette scaled by the fade level.
#include "effects/compositing/copytrans.h"

#include <cstddef>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"

void copytrans_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                      std::int32_t duration_us) {
    const CopyFadeParams& p = state.as<CopyFadeParams>();
    const float f = static_cast<float>(elapsed_us) / static_cast<float>(duration_us);
    const float level = fade_level(p, f, elapsed_us);
    const CopyRegion r = copy_clip(p.rect, f, src1, dst);
    if (!r.visible()) return;

    if (!copytrans_depths_ok(src1, dst)) return;

    std::uint32_t scaled[256];
    const std::uint32_t* pal = src1->palette;
    if (level != 1.0f) {
        scale_palette(src1->palette, level, scaled);
        pal = scaled;
    }
    LookupPalette lookup;
    lookup_palette(pal, &lookup);
    for_each_run(r, src1->width, dst->width, [&](std::ptrdiff_t from, std::ptrdiff_t to, std::int32_t n) {
        words_add_lookup(dst->words() + to, src1->indices() + from, lookup, n);
    });
}
