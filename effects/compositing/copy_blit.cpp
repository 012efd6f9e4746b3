// Placement and clipping of the blits' moving rectangles, their fade level and
// the per-frame palette scaling.
#include "effects/compositing/copy_blit.h"

#include <algorithm>
#include <cmath>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "runtime/dispatch.h"
#include "runtime/fatal.h"
#include "runtime/numeric.h"

CopyRegion copy_clip(const CopyParams& rect, float f, const Bitmap* src, const Bitmap* dst) {
    // 64-bit so that no record, however far out, can overflow on the way; a
    // visible result lies inside the bitmaps and fits 32 bits again.
    const std::int64_t msx = trunc_i32(f * rect.srcMoveX);
    const std::int64_t msy = trunc_i32(f * rect.srcMoveY);
    const std::int64_t mdx = trunc_i32(f * rect.dstMoveX);
    const std::int64_t mdy = trunc_i32(f * rect.dstMoveY);
    std::int64_t sx0 = rect.srcX0 + msx, sx1 = rect.srcX1 + msx;
    std::int64_t sy0 = rect.srcY0 + msy, sy1 = rect.srcY1 + msy;
    std::int64_t dx0 = rect.dstX0 + mdx, dx1 = rect.dstX1 + mdx;
    std::int64_t dy0 = rect.dstY0 + mdy, dy1 = rect.dstY1 + mdy;

    // A corner left of or above either bitmap moves both origins by the same
    // amount, so the aligned corners stay aligned.
    if (sx0 < 0) { dx0 -= sx0; sx0 = 0; }
    if (sy0 < 0) { dy0 -= sy0; sy0 = 0; }
    if (dx0 < 0) { sx0 -= dx0; dx0 = 0; }
    if (dy0 < 0) { sy0 -= dy0; dy0 = 0; }
    sx1 = std::min<std::int64_t>(sx1, src->width - 1);
    sy1 = std::min<std::int64_t>(sy1, src->height - 1);
    dx1 = std::min<std::int64_t>(dx1, dst->width - 1);
    dy1 = std::min<std::int64_t>(dy1, dst->height - 1);

    const std::int64_t w = std::min(sx1 - sx0, dx1 - dx0) + 1;
    const std::int64_t h = std::min(sy1 - sy0, dy1 - dy0) + 1;
    if (w < 0 || h < 0) return {0, 0, 0, 0, -1, -1};
    return {static_cast<std::int32_t>(sx0), static_cast<std::int32_t>(sy0), static_cast<std::int32_t>(dx0),
            static_cast<std::int32_t>(dy0), static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

float fade_level(const CopyFadeParams& r, float f, std::int32_t elapsed_us) {
    // 2 pi per million microseconds, in double.
    const double t = static_cast<double>(static_cast<float>(elapsed_us)) * 6.2831853e-6;
    float level = r.levelBase + f * r.levelSlope;
    level = level + static_cast<float>(std::sin(t * static_cast<double>(r.wave1Freq))) * r.wave1Amp;
    level = level + static_cast<float>(std::sin(t * static_cast<double>(r.wave2Freq))) * r.wave2Amp;
    if (level > 1.0f) {
        level = 1.0f;
    } else if (level < 0.0f) {
        level = 0.0f;
    }
    return level;
}

namespace {

// The byte values times a level in 0..1: every product lies in 0..255, where
// the plain conversion truncates like trunc_i32, in a loop the compiler
// vectorises (one rounding per product at any width).
WIDE_KERNEL void scale_bytes(float level, std::uint8_t* scaled) {
    for (int b = 0; b < 256; ++b)
        scaled[b] = static_cast<std::uint8_t>(static_cast<std::int32_t>(static_cast<float>(b) * level));
}

}  // namespace

void scale_palette(const std::uint32_t* palette, float level, std::uint32_t* out) {
    // The same level for every byte: scale each of the 256 byte values once.
    std::uint8_t scaled[256];
    if (level >= 0.0f && level <= 1.0f) {
        wide_kernel<scale_bytes>(level, scaled);
    } else {
        for (int b = 0; b < 256; ++b) scaled[b] = static_cast<std::uint8_t>(trunc_i32(static_cast<float>(b) * level));
    }
    words_map_bytes(palette, scaled, out, 256);
}

bool copytrans_depths_ok(const Bitmap* src, const Bitmap* dst) {
    const bool srcClut = src->depth == DEPTH_CLUT, srcTrue = src->depth == DEPTH_TRUE;
    const bool dstClut = dst->depth == DEPTH_CLUT, dstTrue = dst->depth == DEPTH_TRUE;
    if (srcTrue && dstTrue) fatal_error("Copytrans:TRUE to TRUE not possible");
    if (srcTrue && dstClut) fatal_error("Copytrans: Truecolor to 8bit CLUT not possible");
    if (srcClut && dstClut) fatal_error("Copytrans: 8bit to 8bit not possible");
    return srcClut && dstTrue;
}
