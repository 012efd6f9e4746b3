// The presentation and the sound expansion. The frame and the border are
// drawn into 16- and 32-bit screens, each beside its floor measured in the
// same run: a plain store loop that fills the same screen rows with one
// colour, the same output bytes and nothing else. The ratios are printed at
// the end.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "output/screen.h"
#include "output/sound_stream.h"
#include "runtime/dispatch.h"

namespace {

std::vector<std::uint32_t> frame_words() {
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x3f3f3f3f;
    return words;
}

// The floor's loops, built like the kernels for the baseline and for AVX2
// (the processor's copy taken when the program is loaded), and out of line
// so that nothing of the benchmark loop is folded in.
#if HAVE_WIDE_KERNELS && !defined(__clang__)
#define FLOOR_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define FLOOR_KERNEL
#endif
[[gnu::noinline]] FLOOR_KERNEL void fill_row(std::uint16_t* row, std::int32_t n, std::uint16_t colour) {
    for (std::int32_t i = 0; i < n; ++i) row[i] = colour;
}
[[gnu::noinline]] FLOOR_KERNEL void fill_row(std::uint32_t* row, std::int32_t n, std::uint32_t colour) {
    for (std::int32_t i = 0; i < n; ++i) row[i] = colour;
}

// Where the processor has byte permutes the frame at 32 bits is drawn with
// AVX-512 stores, a whole 64-byte line each: its floor has an AVX-512 copy
// too (taken on any processor with AVX-512, as function clones cannot ask
// for byte permutes).
#if HAVE_BYTE_PERMUTES && !defined(__clang__)
#define FRAME32_FLOOR __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define FRAME32_FLOOR FLOOR_KERNEL
#endif
[[gnu::noinline]] FRAME32_FLOOR void fill_frame_row(std::uint32_t* row, std::int32_t n, std::uint32_t colour) {
    for (std::int32_t i = 0; i < n; ++i) row[i] = colour;
}

// A screen of w x h pixels of 16 or 32 bits, rows packed.
template <class Pixel>
struct Screen {
    std::vector<Pixel> pixels;
    std::int32_t w, h;
    Screen(std::int32_t width, std::int32_t height)
        : pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), w(width), h(height) {}
    auto target() {
        const std::int32_t pitch = w * static_cast<std::int32_t>(sizeof(Pixel));
        if constexpr (sizeof(Pixel) == 2) {
            return Target16{pixels.data(), w, h, pitch};
        } else {
            return Target32{pixels.data(), w, h, pitch, XRGB8888};
        }
    }
};

// The screen pixels a picture of size (w, h) at scale 1 covers, clipped.
ScreenRect covered(std::int32_t width, std::int32_t height, ScreenCorner at, std::int32_t w, std::int32_t h) {
    const std::int32_t x0 = std::max(at.x, 0), y0 = std::max(at.y, 0);
    return {x0, y0, std::min(at.x + w, width) - x0, std::min(at.y + h, height) - y0};
}

template <class Pixel>
void store_floor(benchmark::State& state, Screen<Pixel>& screen, ScreenRect r,
                 void (*fill)(Pixel*, std::int32_t, Pixel) = fill_row) {
    for (auto _ : state) {
        for (std::int32_t y = r.y; y < r.y + r.h; ++y)
            fill(screen.pixels.data() + static_cast<std::size_t>(y) * screen.w + r.x, r.w, static_cast<Pixel>(y));
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
    bench::count_pixels(state, r.w * r.h);
}

template <class Pixel>
void frame_floor(benchmark::State& state, std::int32_t w, std::int32_t h, std::int32_t scale) {
    Screen<Pixel> screen(w, h);
    if constexpr (sizeof(Pixel) == 4) {
        store_floor(state, screen, frame_rect(w, h, scale), fill_frame_row);
    } else {
        store_floor(state, screen, frame_rect(w, h, scale));
    }
}

template <class Pixel>
void draw_frame_bench(benchmark::State& state, std::int32_t w, std::int32_t h, std::int32_t scale) {
    Screen<Pixel> screen(w, h);
    const std::vector<std::uint32_t> words = frame_words();
    const auto target = screen.target();
    for (auto _ : state) {
        draw_frame(target, words.data(), scale);
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
    const ScreenRect r = frame_rect(w, h, scale);
    bench::count_pixels(state, r.w * r.h);
}

template <class Pixel>
void border_floor(benchmark::State& state, std::int32_t w, std::int32_t h, std::int32_t scale) {
    Screen<Pixel> screen(w, h);
    store_floor(state, screen, covered(w, h, border_origin(w, h, scale), SCREEN_MIN_W * scale, SCREEN_MIN_H * scale));
}

template <class Pixel>
void draw_border_bench(benchmark::State& state, std::int32_t w, std::int32_t h, std::int32_t scale) {
    Screen<Pixel> screen(w, h);
    static std::array<std::uint8_t, BORDER_BYTES> border{};
    for (std::size_t i = 0; i < border.size(); ++i) border[i] = static_cast<std::uint8_t>(i * 37);
    const auto target = screen.target();
    for (auto _ : state) {
        draw_border(target, border, scale);
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
    const ScreenRect r = covered(w, h, border_origin(w, h, scale), SCREEN_MIN_W * scale, SCREEN_MIN_H * scale);
    bench::count_pixels(state, r.w * r.h);
}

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

// The screens measured: the recorder's (and a 640x400 player's) at both
// depths, and a 1920x1080 desktop at scale 2 (-fit), where the frame covers
// 1280 x 512 pixels.
struct Case {
    const char* name;
    std::int32_t w, h, scale;
    bool wide;  // 32-bit pixels
};
constexpr Case CASES[] = {
    {"640x400x16 scale 1", 640, 400, 1, false},
    {"640x400x32 scale 1", 640, 400, 1, true},
    {"1920x1080x16 scale 2", 1920, 1080, 2, false},
    {"1920x1080x32 scale 2", 1920, 1080, 2, true},
};

// Registers a picture's benchmark and its floor for a case; returns the floor.
using ScreenBench = void (*)(benchmark::State&, std::int32_t, std::int32_t, std::int32_t);
bench::Floor register_pair(const char* picture, const Case& c, ScreenBench draw, ScreenBench floor) {
    const std::string drawn = std::string(picture) + " " + c.name;
    const std::string stored = std::string("store floor, ") + picture + " " + c.name;
    benchmark::RegisterBenchmark(drawn.c_str(), draw, c.w, c.h, c.scale);
    benchmark::RegisterBenchmark(stored.c_str(), floor, c.w, c.h, c.scale);
    return {stored, std::string("a store loop over the ") + picture + "'s screen rows, " + c.name, {drawn}};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Floor> floors;
    for (const Case& c : CASES) {
        floors.push_back(c.wide ? register_pair("draw_frame", c, draw_frame_bench<std::uint32_t>,
                                                frame_floor<std::uint32_t>)
                                : register_pair("draw_frame", c, draw_frame_bench<std::uint16_t>,
                                                frame_floor<std::uint16_t>));
    }
    // The border is drawn once per run; measured at scale 1.
    floors.push_back(
        register_pair("draw_border", CASES[0], draw_border_bench<std::uint16_t>, border_floor<std::uint16_t>));
    floors.push_back(
        register_pair("draw_border", CASES[1], draw_border_bench<std::uint32_t>, border_floor<std::uint32_t>));
    return bench::run_with_ratios(argc, argv, std::move(floors));
}
