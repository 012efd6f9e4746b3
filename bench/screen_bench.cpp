// The presentation and the sound expansion: the frame drawn 4x2 into screens
// of common sizes, against a plain per-screen-pixel loop for scale, and one
// audio callback's worth of samples.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "output/screen.h"
#include "output/sound_stream.h"

namespace {

std::vector<std::uint32_t> frame_words() {
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x3f3f3f3f;
    return words;
}

void BM_DrawFrame(benchmark::State& state) {
    const auto w = static_cast<std::int32_t>(state.range(0));
    const auto h = static_cast<std::int32_t>(state.range(1));
    std::vector<std::uint16_t> screen(static_cast<std::size_t>(w) * h);
    const std::vector<std::uint32_t> words = frame_words();
    const Target16 target{screen.data(), w, h, 2 * w};
    for (auto _ : state) {
        draw_frame(target, words.data());
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFrame)->Args({640, 400})->Args({1920, 1080})->Args({320, 200});

// Each of the 163840 screen pixels converted on its own, with the divisions a
// straightforward enlargement would do: what the one-pass loop is measured
// against.
void BM_DrawFramePerScreenPixel(benchmark::State& state) {
    std::vector<std::uint16_t> screen(640 * 400);
    const std::vector<std::uint32_t> words = frame_words();
    for (auto _ : state) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 640; ++x) screen[(72 + y) * 640 + x] = rgb565_from_word(words[y / 2 * 160 + x / 4]);
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFramePerScreenPixel);

void BM_DrawBorder(benchmark::State& state) {
    std::vector<std::uint16_t> screen(640 * 400);
    static std::array<std::uint8_t, BORDER_BYTES> border{};
    const Target16 target{screen.data(), 640, 400, 1280};
    for (auto _ : state) {
        draw_border(target, border);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawBorder);

void BM_SoundExpand8192(benchmark::State& state) {
    static std::array<std::uint8_t, SOUND_BYTES> data{};
    std::array<std::uint8_t, 8192> stream;
    SoundCursor cursor{data, 0};
    for (auto _ : state) {
        sound_expand(cursor, stream.data(), 8192);
        benchmark::DoNotOptimize(stream.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoundExpand8192);

}  // namespace

BENCHMARK_MAIN();
