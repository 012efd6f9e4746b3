// Frame costs of Balls with 1536 particles, the fire texture update and the
// 3D plane over one camera key, beside a plain palette-lookup loop over a
// 160 x 128 frame measured in the same run; prints the ratios at the end.
#include <benchmark/benchmark.h>

#include "bench/fixtures.h"
#include "bench/ratio_report.h"
#include "bitmap/bitmap.h"
#include "effects/particles3d/balls.h"
#include "effects/particles3d/fire.h"
#include "effects/particles3d/plane.h"

namespace {
constexpr int W = 160, H = 128, PIXELS = W * H;
constexpr std::int32_t FRAME_US = 20000;

using bench::pictures;

void BM_PaletteLookup(benchmark::State& state) {
    bench::palette_lookup_frames(state, pictures().clut160, pictures().screen);
}

// The second Balls run of the demo: 1536 particles straight onto the screen.
constexpr BallsParams BALLS_B{64.0f, 32.0f, 0.5f, 0.3f, 0.999f, 0.8f, 1536};
constexpr std::int32_t BALLS_US = 25000000;

void BM_Balls1536(benchmark::State& state) {
    Bitmap* dst = pictures().screen;
    std::fill(dst->words(), dst->words() + PIXELS, 0u);
    const EffectState s = balls_init(&BALLS_B, nullptr, nullptr, BALLS_US);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        balls_render(s, nullptr, nullptr, dst, elapsed, BALLS_US);
        benchmark::ClobberMemory();
        elapsed = (elapsed + FRAME_US) % BALLS_US;
    }
    BALLS.deinit(s);
}

void BM_FireUpdate(benchmark::State& state) {
    fire_init_sparks();
    for (auto _ : state) {
        fire_update(pictures().pic256);
        benchmark::ClobberMemory();
    }
}

// The second camera key of the demo's flight, starting from the first's key
// (which the first entry's deinit hands on): frames step through the whole
// 2 s entry and start over.
constexpr PlaneParams PLANE_1{4288.5083f, 3423.8762f, -7471.815f, -88, 360, -324};
constexpr PlaneParams PLANE_2{3213.5876f, 3183.5618f, -5742.848f, -160, 360, -324};
constexpr std::int32_t PLANE_US = 2000000;

void BM_PlaneRender(benchmark::State& state) {
    Bitmap* dst = pictures().clut160;
    plane_reset();
    PLANE.deinit(PLANE.init(&PLANE_1, pictures().pic256, nullptr, PLANE_US));
    const EffectState s = PLANE.init(&PLANE_2, pictures().pic256, nullptr, PLANE_US);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        PLANE.render(s, pictures().pic256, nullptr, dst, elapsed, PLANE_US);
        benchmark::ClobberMemory();
        elapsed = (elapsed + FRAME_US) % PLANE_US;
    }
    plane_reset();
}

BENCHMARK(BM_PaletteLookup);
BENCHMARK(BM_Balls1536);
BENCHMARK(BM_FireUpdate);
BENCHMARK(BM_PlaneRender);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_with_ratios(argc, argv, {{"BM_PaletteLookup", "a palette lookup over a 160 x 128 destination"}});
}
