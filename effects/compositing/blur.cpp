// Simpleblur, Stripeblur and edgedet on whole 18-bit words. Each reads every
// source word before the same position is written and carries what it still
// needs, so all three give the same result in place.
#include "effects/compositing/blur.h"

#include <cstring>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "runtime/fatal.h"

namespace {

struct Messages {
    const char* size;
    const char* depth;
};

// Width, then depth of src1 and dst. The filters write src1's height in rows
// of dst, so a shorter dst is a size fault, reported last so that every other
// case keeps its message.
void check_filter(const Bitmap* src, const Bitmap* dst, const Messages& m, std::int32_t rowsNeeded) {
    if (src->width != dst->width) fatal_error(m.size);
    if (src->depth != DEPTH_TRUE || dst->depth != DEPTH_TRUE) fatal_error(m.depth);
    if (dst->height < rowsNeeded) fatal_error(m.size);
}

}  // namespace

void simpleblur_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    constexpr Messages m{"Simpleblur wrong bitmapsize", "simpleblur, wrong depth!"};
    const std::int32_t w = src1->width;
    const std::int32_t h = src1->height;
    check_filter(src1, dst, m, h);
    // The first and last rows are cleared: a picture without rows has neither.
    if (h < 1) fatal_error(m.size);

    const std::uint32_t* s = src1->words();
    std::uint32_t* d = dst->words();
    std::memset(d, 0, sizeof(std::uint32_t) * static_cast<std::size_t>(w));
    // Row y reads rows y and y + 1 only, and the kernel reads a row before
    // writing it, so the blur also works in place.
    for (std::int32_t y = 1; y <= h - 2; ++y) {
        const std::uint32_t* top = s + std::size_t(y) * w;
        words_box_row(top, top + w, d + std::size_t(y) * w, w);
    }
    std::memset(d + std::size_t(h - 1) * w, 0, sizeof(std::uint32_t) * static_cast<std::size_t>(w));
}

void stripeblur_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    constexpr Messages m{"Stripeblur wrong bitmapsize", "stripeblur, wrong depth!"};
    const std::int32_t w = src1->width;
    const std::int32_t h = src1->height;
    check_filter(src1, dst, m, h);
    if (h <= 1) return;

    const std::uint32_t* s = src1->words();
    std::uint32_t* d = dst->words();
    // acc moves a quarter of the way towards each new word, per field.
    for (std::int32_t y = 0; y <= h - 2; ++y) {
        const std::uint32_t* in = s + std::size_t(y) * w;
        std::uint32_t* out = d + std::size_t(y) * w;
        std::uint32_t acc = 0;
        for (std::int32_t x = 0; x < w; ++x) {
            acc = ((3 * acc + in[x]) >> 2) & CHANNEL_MASK;
            out[x] = acc;
        }
        // The next row, right to left and in place, before the next forward
        // pass reads it.
        std::uint32_t* next = out + w;
        acc = 0;
        for (std::int32_t x = w - 1; x >= 0; --x) {
            acc = ((3 * acc + next[x]) >> 2) & CHANNEL_MASK;
            next[x] = acc;
        }
    }
}

void edgedet_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    constexpr Messages m{"edgedet wrong bitmapsize", "edgedet, wrong depth!"};
    const std::int32_t w = src1->width;
    const std::int32_t h = src1->height;
    check_filter(src1, dst, m, h);
    if (h <= 0 || w <= 0) return;  // rows without pixels have no column 0 to clear

    const std::uint32_t* s = src1->words();
    std::uint32_t* d = dst->words();
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint32_t* in = s + std::size_t(y) * w;
        std::uint32_t* out = d + std::size_t(y) * w;
        std::uint32_t left2 = 0;  // two places to the left; 0 for column 1
        std::uint32_t left1 = in[0];
        out[0] = 0;
        for (std::int32_t x = 1; x < w; ++x) {
            const std::uint32_t here = in[x];
            const std::uint32_t drop = sat_sub18(left2, here);
            out[x] = sat_add18(drop, drop);  // twice the drop, saturated
            left2 = left1;
            left1 = here;
        }
    }
}
