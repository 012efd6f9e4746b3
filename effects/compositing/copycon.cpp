// CopyCon and Copyadd: a clipped rectangle copied or added onto the
// destination, CLUT sources converted through their working palette.
#include "effects/compositing/copycon.h"

#include <cstddef>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "runtime/fatal.h"

namespace {

// Calls put(destination row, source row, r.w) for every row of the region,
// top to bottom; each bitmap advances by its own width.
template <class Dst, class Src, class Put>
void blit_rows(const CopyRegion& r, const Bitmap* src, const Src* s, const Bitmap* dst, Dst* d, Put put) {
    for (std::int32_t row = 0; row < r.h; ++row) {
        const Src* in = s + std::ptrdiff_t(r.sy0 + row) * src->width + r.sx0;
        Dst* out = d + std::ptrdiff_t(r.dy0 + row) * dst->width + r.dx0;
        put(out, in, r.w);
    }
}

// Element by element, left to right, as the pixel order defines it even where
// a bitmap is copied onto itself with an overlap.
template <class T>
void copy_row(T* out, const T* in, std::int32_t n) {
    for (std::int32_t c = 0; c < n; ++c) out[c] = in[c];
}

enum class Mode { Replace, Add };

void copy_render(Mode mode, EffectState state, const Bitmap* src, Bitmap* dst, std::int32_t elapsed_us,
                 std::int32_t duration_us, const char* trueToClut) {
    const CopyParams& rect = state.as<CopyParams>();
    const float f = static_cast<float>(elapsed_us) / static_cast<float>(duration_us);
    const CopyRegion r = copy_clip(rect, f, src, dst);
    if (!r.visible()) return;

    if (src->depth == DEPTH_TRUE && dst->depth == DEPTH_TRUE) {
        if (mode == Mode::Replace)
            blit_rows(r, src, src->words(), dst, dst->words(), copy_row<std::uint32_t>);
        else
            blit_rows(r, src, src->words(), dst, dst->words(),
                      [](std::uint32_t* out, const std::uint32_t* in, std::int32_t n) { words_add_sat(out, in, out, n); });
    } else if (src->depth == DEPTH_CLUT && dst->depth == DEPTH_TRUE) {
        const std::uint32_t* pal = src->palette;
        if (mode == Mode::Replace) {
            blit_rows(r, src, src->indices(), dst, dst->words(),
                      [pal](std::uint32_t* out, const std::uint8_t* in, std::int32_t n) {
                          for (std::int32_t c = 0; c < n; ++c) out[c] = pal[in[c]];
                      });
        } else {
            // A CLUT source is never the truecolour destination, so a
            // whole-width region can go to the lookups as one run.
            LookupPalette lookup;
            lookup_palette(pal, &lookup);
            for_each_run(r, src->width, dst->width, [&](std::ptrdiff_t from, std::ptrdiff_t to, std::int32_t n) {
                words_add_lookup(dst->words() + to, src->indices() + from, lookup, n);
            });
        }
    } else if (src->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT) {
        // Indices only, also for Copyadd: the destination keeps its palettes.
        blit_rows(r, src, src->indices(), dst, dst->indices(), copy_row<std::uint8_t>);
    } else if (src->depth == DEPTH_TRUE && dst->depth == DEPTH_CLUT) {
        fatal_error(trueToClut);
    }
}

}  // namespace

void copycon_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                    std::int32_t duration_us) {
    copy_render(Mode::Replace, state, src1, dst, elapsed_us, duration_us,
                "CopyCon: Truecolor to 8bit CLUT not possible");
}

void copyadd_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                    std::int32_t duration_us) {
    copy_render(Mode::Add, state, src1, dst, elapsed_us, duration_us,
                "Copyadd: Truecolor to 8bit CLUT not possible");
}
