// CopyXfade: a clipped rectangle of two CLUT pictures, each through its working
// palette scaled by its share of the level, added onto a truecolour destination.
#include "effects/compositing/copyxfade.h"

#include <cstddef>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "runtime/fatal.h"

void copyxfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed_us,
                      std::int32_t duration_us) {
    const CopyFadeParams& p = state.as<CopyFadeParams>();
    const float f = static_cast<float>(elapsed_us) / static_cast<float>(duration_us);
    const float level = fade_level(p, f, elapsed_us);
    if (src1->width != src2->width || src1->height != src2->height)
        fatal_error("CopyXfade - both sources have to be of the same size");
    const CopyRegion r = copy_clip(p.rect, f, src1, dst);
    if (!r.visible()) return;

    if (!copytrans_depths_ok(src1, dst)) return;
    // src2 is read as indices into its palette: a truecolour one has neither.
    if (src2->depth == DEPTH_TRUE) fatal_error("Copytrans:TRUE to TRUE not possible");
    if (src2->depth != DEPTH_CLUT) return;

    std::uint32_t first[256], second[256];
    scale_palette(src1->palette, level, first);
    scale_palette(src2->palette, 1.0f - level, second);
    LookupPalette lookup1, lookup2;
    lookup_palette(first, &lookup1);
    lookup_palette(second, &lookup2);
    // src2 has src1's width, so a run lies at the same place in both. Each
    // field of the two scaled colours sums to at most 63, so one saturation
    // of the three-term sum is enough.
    for_each_run(r, src1->width, dst->width, [&](std::ptrdiff_t from, std::ptrdiff_t to, std::int32_t n) {
        words_add_lookup2(dst->words() + to, src1->indices() + from, lookup1, src2->indices() + from, lookup2, n);
    });
}
