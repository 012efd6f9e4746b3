// Frame costs of the texture-mapping effects on a 160 x 128 truecolour
// destination, each beside a plain palette-lookup loop over the same
// destination measured in the same run; prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "bitmap/bitmap.h"
#include "effects/texture/texture.h"

namespace {
constexpr int W = 160, H = 128, PIXELS = W * H;
constexpr std::int32_t DURATION = 5000000;
constexpr std::int32_t FRAME_US = 20000;

Bitmap* noise_picture(std::int32_t w, std::int32_t h, std::uint32_t seed) {
    Bitmap* b = bitmap_create(w, h, DEPTH_CLUT);
    for (std::int32_t i = 0; i < w * h; ++i) b->indices()[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    for (int i = 0; i < 256; ++i) b->palette[i] = ((seed = seed * 1664525u + 1013904223u) >> 2) & CHANNEL_MASK & ~0x3fu;
    return b;
}

struct Pictures {
    Bitmap* pic128a = noise_picture(128, 128, 1);
    Bitmap* pic128b = noise_picture(128, 128, 2);
    Bitmap* pic256 = noise_picture(256, 256, 3);
    Bitmap* clut160 = noise_picture(W, H, 4);
    Bitmap* screen = bitmap_create(W, H, DEPTH_TRUE);
};
Pictures& pictures() {
    static Pictures p;
    return p;
}

// The yardstick: one palette read per pixel, nothing else.
void BM_PaletteLookup(benchmark::State& state) {
    const Pictures& p = pictures();
    for (auto _ : state) {
        const std::uint8_t* in = p.clut160->indices();
        const std::uint32_t* palette = p.clut160->palette;
        std::uint32_t* out = p.screen->words();
        for (int i = 0; i < PIXELS; ++i) out[i] = palette[in[i]];
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    bench::count_pixels(state, PIXELS);
}

// Renders through an effect's operations, one frame step further each time.
void run_effect(benchmark::State& state, EffectInitFn init, EffectRenderFn render, EffectDeinitFn deinit,
                const void* param, Bitmap* src1, Bitmap* src2) {
    Bitmap* dst = pictures().screen;
    const EffectState s = init(param, src1, src2, DURATION);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        render(s, src1, src2, dst, elapsed, DURATION);
        benchmark::ClobberMemory();
        elapsed = (elapsed + FRAME_US) % DURATION;
    }
    deinit(s);
    bench::count_pixels(state, PIXELS);
}

constexpr BackgroundZoomParams BACKGROUND{4.0f, -0.1f, 8.1f, 4.0f, 20.0f, 0.6f, 0.6f};
constexpr RotzoomerParams ROTZOOMER{0.0f, 32.0f, 5.0f, 0.0f, 720.0f, 1.0f};

void BM_BackgroundZoom(benchmark::State& state) {
    run_effect(state, background_zoom_init, background_zoom_render, background_zoom_deinit, &BACKGROUND,
               pictures().pic128a, pictures().pic128b);
}
void BM_Rotzoomer(benchmark::State& state) {
    run_effect(state, rotzoomer_init, rotzoomer_render, rotzoomer_deinit, &ROTZOOMER, pictures().pic128a, nullptr);
}
void BM_Twirl(benchmark::State& state) {
    run_effect(state, twirl_init, twirl_render, twirl_deinit, nullptr, pictures().pic256, nullptr);
}
void BM_Wave(benchmark::State& state) {
    run_effect(state, wave_init, wave_render, wave_deinit, nullptr, pictures().pic256, nullptr);
}
void BM_Ripple(benchmark::State& state) {
    run_effect(state, ripple_init, ripple_render, ripple_deinit, nullptr, pictures().pic256, nullptr);
}

// The mapper alone, on the grid Twirl leaves at 1.5 s.
void BM_GridMap(benchmark::State& state) {
    const Pictures& p = pictures();
    twirl_init(nullptr, nullptr, nullptr, 0);
    twirl_render(STATE_READY, p.pic256, nullptr, p.screen, 1500000, 0);
    for (auto _ : state) {
        grid_map(p.pic256, p.screen);
        benchmark::ClobberMemory();
    }
    bench::count_pixels(state, PIXELS);
}

BENCHMARK(BM_PaletteLookup);
BENCHMARK(BM_BackgroundZoom);
BENCHMARK(BM_Rotzoomer);
BENCHMARK(BM_Twirl);
BENCHMARK(BM_Wave);
BENCHMARK(BM_Ripple);
BENCHMARK(BM_GridMap);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_with_ratios(argc, argv, "BM_PaletteLookup",
                                  "a palette lookup over a 160 x 128 destination");
}
