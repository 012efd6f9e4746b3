// Per-frame cost of the compositing effects that run over the whole screen
// every frame, each beside two floors measured in the same run: a plain
// streaming loop over the same 160 x 128 words (the floor of the word
// kernels) and a palette lookup over the same pixels (the floor of the blits,
// whose lookups cannot be vectorised), and for the crossfade, which reads two
// pictures a pixel, two lookups a pixel added; the ratios are printed at the
// end.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/fixtures.h"
#include "bench/ratio_report.h"
#include "bitmap/bitmap.h"
#include "effects/compositing/blur.h"
#include "effects/compositing/copycon.h"
#include "effects/compositing/copytrans.h"
#include "effects/compositing/copyxfade.h"
#include "effects/compositing/frame_arith.h"

namespace {

constexpr int SCREEN_W = 160, SCREEN_H = 128, SCREEN_PIXELS = SCREEN_W * SCREEN_H;

Bitmap* random_bitmap(int w, int h, int depth, std::uint32_t seed) {
    Bitmap* b = bitmap_create(w, h, depth);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::uint32_t> field(0, 63), index(0, 255);
    const auto word = [&] { return field(rng) << 8 | field(rng) << 16 | field(rng) << 24; };
    for (int i = 0; i < w * h; ++i) {
        if (depth == DEPTH_TRUE)
            b->words()[i] = word();
        else
            b->indices()[i] = std::uint8_t(index(rng));
    }
    if (depth != DEPTH_TRUE)
        for (int i = 0; i < 256; ++i) b->palette[i] = b->basePalette[i] = word();
    return b;
}

// A floor that reads two pictures of the given depth into a truecolour
// screen, all three random from seed on.
void two_input_floor(benchmark::State& state, std::int32_t depth, std::uint32_t seed,
                     void (*frames)(benchmark::State&, const Bitmap*, const Bitmap*, Bitmap*)) {
    Bitmap* a = random_bitmap(SCREEN_W, SCREEN_H, depth, seed);
    Bitmap* b = random_bitmap(SCREEN_W, SCREEN_H, depth, seed + 1);
    Bitmap* d = random_bitmap(SCREEN_W, SCREEN_H, DEPTH_TRUE, seed + 2);
    frames(state, a, b, d);
    bitmap_destroy(a);
    bitmap_destroy(b);
    bitmap_destroy(d);
}

void BM_streaming_baseline(benchmark::State& state) {
    two_input_floor(state, DEPTH_TRUE, 1, bench::streaming_frames);
}
BENCHMARK(BM_streaming_baseline);

void BM_PaletteLookup(benchmark::State& state) {
    Bitmap* clut = random_bitmap(SCREEN_W, SCREEN_H, DEPTH_CLUT, 14);
    Bitmap* screen = random_bitmap(SCREEN_W, SCREEN_H, DEPTH_TRUE, 15);
    bench::palette_lookup_frames(state, clut, screen);
    bitmap_destroy(clut);
    bitmap_destroy(screen);
}
BENCHMARK(BM_PaletteLookup);

void BM_TwoLookups(benchmark::State& state) { two_input_floor(state, DEPTH_CLUT, 16, bench::two_lookups_frames); }
BENCHMARK(BM_TwoLookups);

// In place onto the screen, as the timeline uses them (the blur reads the
// screen alone).
void frame_member(benchmark::State& state, EffectRenderFn render) {
    Bitmap* screen = random_bitmap(SCREEN_W, SCREEN_H, DEPTH_TRUE, 4);
    Bitmap* layer = random_bitmap(SCREEN_W, SCREEN_H, DEPTH_TRUE, 5);
    for (auto _ : state) {
        render(STATE_READY, screen, layer, screen, 0, 1000000);
        benchmark::ClobberMemory();
    }
    bench::count_pixels(state, SCREEN_PIXELS);
    bitmap_destroy(screen);
    bitmap_destroy(layer);
}
void BM_add_clamp(benchmark::State& state) { frame_member(state, add_clamp_render); }
void BM_subtract_wrap(benchmark::State& state) { frame_member(state, subtract_wrap_render); }
void BM_simpleblur(benchmark::State& state) { frame_member(state, simpleblur_render); }
BENCHMARK(BM_add_clamp);
BENCHMARK(BM_subtract_wrap);
BENCHMARK(BM_simpleblur);

// A blit onto the screen with its record as the state, a frame 16 ms further
// into the entry each time; pixels is what one frame draws.
void blit_frames(benchmark::State& state, const Effect& blit, const void* record, Bitmap* src1, Bitmap* src2,
                 std::int32_t duration_us, std::int32_t pixels) {
    Bitmap* screen = random_bitmap(SCREEN_W, SCREEN_H, DEPTH_TRUE, 9);
    const EffectState s = blit.init(record, src1, src2, duration_us);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        blit.render(s, src1, src2, screen, elapsed, duration_us);
        elapsed = (elapsed + 16000) % duration_us;
        benchmark::ClobberMemory();
    }
    bench::count_pixels(state, pixels);
    bitmap_destroy(src1);
    if (src2 != src1) bitmap_destroy(src2);
    bitmap_destroy(screen);
}

// The end scroller: two 160 x 1729 pictures over the whole screen.
void BM_copyxfade_scroller(benchmark::State& state) {
    static const CopyFadeParams scroller{.rect = {.srcX1 = 159, .srcY1 = 1728, .dstX1 = 159, .dstY1 = 127,
                                                  .srcMoveY = 864.0f},
                                         .levelBase = -1.0f, .wave1Amp = 2.0f, .wave1Freq = 0.25f};
    blit_frames(state, COPYXFADE, &scroller, random_bitmap(160, 1729, DEPTH_CLUT, 7),
                random_bitmap(160, 1729, DEPTH_CLUT, 8), 20000000, SCREEN_PIXELS);
}
BENCHMARK(BM_copyxfade_scroller);

// The bar: 16 rows of 160 pixels at the bottom of the screen.
void BM_copytrans_bar(benchmark::State& state) {
    static const CopyFadeParams bar{.rect = {.srcY0 = 56, .srcX1 = 159, .srcY1 = 71, .dstY0 = 111, .dstX1 = 159,
                                             .dstY1 = 127},
                                    .levelSlope = 0.3f};
    Bitmap* picture = random_bitmap(160, 128, DEPTH_CLUT, 10);
    blit_frames(state, COPYTRANS, &bar, picture, picture, 150000000, 160 * 16);
}
BENCHMARK(BM_copytrans_bar);

// Copyadd's scroller over the whole screen.
void BM_copyadd(benchmark::State& state) {
    static const CopyParams scroller{.srcY0 = 950, .srcX1 = 159, .srcY1 = 1728, .dstX1 = 159, .dstY1 = 127,
                                     .srcMoveY = 777.6f};
    Bitmap* picture = random_bitmap(160, 1729, DEPTH_CLUT, 12);
    blit_frames(state, COPYADD, &scroller, picture, picture, 18000000, SCREEN_PIXELS);
}
BENCHMARK(BM_copyadd);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_with_ratios(argc, argv,
                                  {{"BM_streaming_baseline", "the streaming loop dst[i] = a[i] + b[i] over 160 x 128 words"},
                                   {"BM_PaletteLookup", "a palette lookup over a 160 x 128 destination"},
                                   {"BM_TwoLookups", "two palette lookups a pixel, added, over a 160 x 128 destination",
                                    {"BM_copyxfade_scroller"}}});
}
