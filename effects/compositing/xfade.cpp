// xfade: a whole-picture crossfade from src1 to src2 that replaces dst, with
// the fraction applied through small tables outside the pixel loop.
#include "effects/compositing/xfade.h"

#include <array>
#include <cstddef>

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"
#include "runtime/numeric.h"

namespace {

// Truecolour: per red, green and blue byte a + trunc((b - a) * f), mod 256.
// The table covers every byte difference (-255..255), so words with guard bits
// set stay inside it; valid words use the middle 127 entries.
void fade_true(const Bitmap* src1, const Bitmap* src2, Bitmap* dst, float f, std::size_t count) {
    std::array<std::uint8_t, 511> step;  // step[255 + d] = trunc(d * f) as a byte
    for (int k = 0; k < 511; ++k) step[k] = static_cast<std::uint8_t>(trunc_i32(static_cast<float>(k - 255) * f));
    const std::uint32_t* a = src1->words();
    const std::uint32_t* b = src2->words();
    std::uint32_t* out = dst->words();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t wa = a[i], wb = b[i];
        std::uint32_t word = out[i] & 0xff;  // byte 0 is left as it was
        for (int shift = 8; shift < 32; shift += 8) {
            const int ca = (wa >> shift) & 0xff, cb = (wb >> shift) & 0xff;
            word |= ((ca + step[255 + cb - ca]) & 0xffu) << shift;
        }
        out[i] = word;
    }
}

// CLUT: two scratch palettes, src1's channels minus their share and src2's
// share, so each pixel is one plain sum of two entries.
void fade_clut(const Bitmap* src1, const Bitmap* src2, Bitmap* dst, float f, std::size_t count) {
    std::array<std::uint32_t, 64> part;  // trunc(k * f) for a channel value k
    for (int k = 0; k < 64; ++k) part[k] = static_cast<std::uint8_t>(trunc_i32(static_cast<float>(k) * f));
    // Loaded palettes hold 0..63 per byte; anything above reads the last entry.
    const auto share = [&part](std::uint32_t byte) { return part[byte < 63 ? byte : 63]; };
    std::uint32_t from[256], to[256];
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t ea = src1->palette[i], eb = src2->palette[i];
        from[i] = 0;
        to[i] = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t ca = (ea >> shift) & 0xff, cb = (eb >> shift) & 0xff;
            from[i] |= ((ca - share(ca)) & 0xff) << shift;
            to[i] |= share(cb) << shift;
        }
    }
    const std::uint8_t* a = src1->indices();
    const std::uint8_t* b = src2->indices();
    std::uint32_t* out = dst->words();
    for (std::size_t i = 0; i < count; ++i) out[i] = from[a[i]] + to[b[i]];
}

}  // namespace

void xfade_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed_us,
                  std::int32_t duration_us) {
    const float f = static_cast<float>(static_cast<double>(elapsed_us) / static_cast<double>(duration_us));
    if (src1->width != src2->width || src1->width != dst->width || src1->height != src2->height ||
        src1->height != dst->height)
        fatal_error("xfade all pic must have the same size");
    if (src1->depth != src2->depth) fatal_error("xfade source pics must have the same bpp");
    if (dst->depth != DEPTH_TRUE) fatal_error("xfade dest pic must habe 18Bit");
    if (src1->depth != DEPTH_CLUT && src1->depth != DEPTH_TRUE) fatal_error("xfade check bitmaps");

    const std::int64_t n = std::int64_t{dst->width} * dst->height;
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (src1->depth == DEPTH_CLUT)
        fade_clut(src1, src2, dst, f, count);
    else
        fade_true(src1, src2, dst, f, count);
}
