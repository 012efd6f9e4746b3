// clear, the progress dot and dummy: small effects of the library.
#include "effects/compositing/utility.h"

#include <cstdio>
#include <cstring>

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"

// Clearing does all its work in the init, while the dot and the copy act on each render call and
// use neither state nor time.
EffectState clear_init(const void*, Bitmap* src1, Bitmap*, std::int32_t) {
    const std::size_t pixels = std::size_t(src1->width) * std::size_t(src1->height);
    // A truecolour pixel is a four-byte word and a CLUT pixel a one-byte index, hence the two
    // sizes; any other depth is left untouched.
    if (src1->depth == DEPTH_TRUE) std::memset(src1->pixels, 0, pixels * sizeof(std::uint32_t));
    if (src1->depth == DEPTH_CLUT) std::memset(src1->pixels, 0, pixels);
    return STATE_READY;
}

void progress_dot_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) { std::puts("."); }

void dummy_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    if (dst->width != src1->width) fatal_error("dummy xsize is not the same");
    const bool dstTrue = dst->depth == DEPTH_TRUE, dstClut = dst->depth == DEPTH_CLUT;
    const bool srcTrue = src1->depth == DEPTH_TRUE, srcClut = src1->depth == DEPTH_CLUT;
    // Accepts CLUT to truecolour and equal depths; the branches below rely on this and test the
    // source no further.
    if (!(dstTrue && (srcClut || srcTrue)) && !(dstClut && srcClut)) fatal_error("dummy don\xb4t support true to pal");
    // The count comes from dst: a shorter source would be read past its end.
    if (src1->height < dst->height) fatal_error("dummy xsize is not the same");

    // Widened before multiplying so the product cannot overflow 32 bits; a negative one becomes a
    // count of 0.
    const std::int64_t n = std::int64_t{dst->width} * dst->height;
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (dstTrue && srcClut) {
        const std::uint32_t* pal = src1->palette;
        const std::uint8_t* in = src1->indices();
        std::uint32_t* out = dst->words();
        for (std::size_t i = 0; i < count; ++i) out[i] = pal[in[i]];
    } else if (dstTrue) {
        std::memmove(dst->pixels, src1->pixels, count * sizeof(std::uint32_t));
    } else {
        std::memmove(dst->pixels, src1->pixels, count);
        // The copied indices need src1's working colours; basePalette stays dst's own, so
        // paladjust on dst would overwrite these.
        std::memmove(dst->palette, src1->palette, 256 * sizeof(std::uint32_t));
    }
}
