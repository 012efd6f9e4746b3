// Whole-frame arithmetic on 18-bit pixel words: each output word depends only
// on the two input words at the same index, so every member also works in
// place.
#include "effects/compositing/frame_arith.h"

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "runtime/fatal.h"

namespace {

// The work slots these members are made for: 160 x 128 truecolour.
constexpr std::int32_t FRAME_WIDTH = 160;
constexpr std::int32_t FRAME_HEIGHT = 128;
constexpr std::int32_t FRAME_WORDS = FRAME_WIDTH * FRAME_HEIGHT;

struct Messages {
    const char* size;
    const char* depth;
};
constexpr Messages ADD_MESSAGES{"Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"};
constexpr Messages HALF_MESSAGES{"50p combine, wrong bitmapsize!", "50p combinde, wrong depth!"};

// Widths against 160, then depths. A 160-wide truecolour bitmap shorter than a
// frame would be run past its end; that is a size fault, reported after the
// depths so that every other case keeps its message.
void check_frames(const Bitmap* a, const Bitmap* b, const Bitmap* d, const Messages& m) {
    if (a->width != FRAME_WIDTH || b->width != FRAME_WIDTH || d->width != FRAME_WIDTH) fatal_error(m.size);
    if (a->depth != DEPTH_TRUE || b->depth != DEPTH_TRUE || d->depth != DEPTH_TRUE) fatal_error(m.depth);
    if (a->height < FRAME_HEIGHT || b->height < FRAME_HEIGHT || d->height < FRAME_HEIGHT) fatal_error(m.size);
}

// Checks the three frames, then runs the row kernel over the whole frame.
template <class Kernel>
void combine_frames(const Bitmap* a, const Bitmap* b, Bitmap* d, const Messages& m, Kernel kernel) {
    check_frames(a, b, d, m);
    kernel(a->words(), b->words(), d->words(), FRAME_WORDS);
}

}  // namespace

void add_clamp_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_frames(src1, src2, dst, ADD_MESSAGES, words_add_sat);
}

void subtract_clamp_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_frames(src1, src2, dst, ADD_MESSAGES, words_sub_sat);
}

void add_wrap_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_frames(src1, src2, dst, ADD_MESSAGES, words_add_wrap);
}

void subtract_wrap_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_frames(src1, src2, dst, ADD_MESSAGES, words_sub_wrap);
}

void combine50_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_frames(src1, src2, dst, HALF_MESSAGES, words_mean);
}

void combine25_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    constexpr const char* SIZE = "25p combine, wrong bitmapsize!";
    if (src1->width != src2->width) fatal_error(SIZE);
    if (dst->width != src2->width) fatal_error(SIZE);
    if (src1->depth != DEPTH_TRUE || src2->depth != DEPTH_TRUE || dst->depth != DEPTH_TRUE)
        fatal_error("25p combinde, wrong depth!");
    // The count comes from src1: shorter partners would be run past their end.
    if (src2->height < src1->height || dst->height < src1->height) fatal_error(SIZE);

    const std::int64_t n = std::int64_t{src1->width} * src1->height;
    if (n > 0) words_mix31(src1->words(), src2->words(), dst->words(), n);
}
