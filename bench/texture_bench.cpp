// Frame costs of the texture-mapping effects on a 160 x 128 truecolour
// destination, each beside a plain palette-lookup loop over the same
// destination measured in the same run, and the Background zoom, which
// samples two layers a pixel, also beside a loop of two lookups a pixel;
// prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/fixtures.h"
#include "bench/ratio_report.h"
#include "bitmap/bitmap.h"
#include "effects/texture/background_zoom.h"
#include "effects/texture/grid_map.h"
#include "effects/texture/ripple.h"
#include "effects/texture/rotzoomer.h"
#include "effects/texture/twirl.h"
#include "effects/texture/wave.h"

namespace {
constexpr int W = 160, H = 128, PIXELS = W * H;
constexpr std::int32_t DURATION = 5000000;
constexpr std::int32_t FRAME_US = 20000;

using bench::pictures;

void BM_PaletteLookup(benchmark::State& state) {
    bench::palette_lookup_frames(state, pictures().clut160, pictures().screen);
}

void BM_TwoLookups(benchmark::State& state) {
    bench::two_lookups_frames(state, pictures().clut160, pictures().clut160b, pictures().screen);
}

// Renders through an effect's operations, one frame step further each time.
void run_effect(benchmark::State& state, const Effect& effect, const void* param, Bitmap* src1, Bitmap* src2) {
    Bitmap* dst = pictures().screen;
    const EffectState s = effect.init(param, src1, src2, DURATION);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        effect.render(s, src1, src2, dst, elapsed, DURATION);
        benchmark::ClobberMemory();
        elapsed = (elapsed + FRAME_US) % DURATION;
    }
    effect.deinit(s);
    bench::count_pixels(state, PIXELS);
}

constexpr BackgroundZoomParams BZ_MAIN{4.0f, -0.1f, 8.1f, 4.0f, 20.0f, 0.6f, 0.6f};
constexpr RotzoomerParams ROT_SWING{0.0f, 32.0f, 5.0f, 0.0f, 720.0f, 1.0f};

void BM_BackgroundZoom(benchmark::State& state) {
    run_effect(state, BACKGROUND_ZOOM, &BZ_MAIN, pictures().pic128a, pictures().pic128b);
}
void BM_Rotzoomer(benchmark::State& state) { run_effect(state, ROTZOOMER, &ROT_SWING, pictures().pic128a, nullptr); }
void BM_Twirl(benchmark::State& state) { run_effect(state, TWIRL, nullptr, pictures().pic256, nullptr); }
void BM_Wave(benchmark::State& state) { run_effect(state, WAVE, nullptr, pictures().pic256, nullptr); }
void BM_Ripple(benchmark::State& state) { run_effect(state, RIPPLE, nullptr, pictures().pic256, nullptr); }

// The mapper alone, on the grid Twirl leaves at 1.5 s.
void BM_GridMap(benchmark::State& state) {
    const bench::Pictures& p = pictures();
    TWIRL.init(nullptr, nullptr, nullptr, 0);
    TileGrid tile_grid{};
    twirl_grid(p.screen, 1500000, tile_grid);
    for (auto _ : state) {
        grid_map(p.pic256, p.screen, tile_grid);
        benchmark::ClobberMemory();
    }
    bench::count_pixels(state, PIXELS);
}

BENCHMARK(BM_PaletteLookup);
BENCHMARK(BM_TwoLookups);
BENCHMARK(BM_BackgroundZoom);
BENCHMARK(BM_Rotzoomer);
BENCHMARK(BM_Twirl);
BENCHMARK(BM_Wave);
BENCHMARK(BM_Ripple);
BENCHMARK(BM_GridMap);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_with_ratios(
        argc, argv,
        {{"BM_PaletteLookup", "a palette lookup over a 160 x 128 destination"},
         {"BM_TwoLookups", "two palette lookups a pixel, added, over a 160 x 128 destination", {"BM_BackgroundZoom"}}});
}
