// Inputs and the yardstick shared by the benchmark programs: noise pictures
// and the plain palette-lookup frame that the texture and particle effects are
// measured against.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/ratio_report.h"
#include "bitmap/bitmap.h"

namespace bench {

// A CLUT picture of LCG noise, indices and 18-bit palette alike.
inline Bitmap* noise_picture(std::int32_t w, std::int32_t h, std::uint32_t seed) {
    Bitmap* b = bitmap_create(w, h, DEPTH_CLUT);
    for (std::int32_t i = 0; i < w * h; ++i)
        b->indices()[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    for (int i = 0; i < 256; ++i) b->palette[i] = ((seed = seed * 1664525u + 1013904223u) >> 2) & CHANNEL_MASK & ~0x3fu;
    return b;
}

// The yardstick: one palette read per pixel of clut into the truecolour
// screen of the same size, nothing else.
inline void palette_lookup_frames(benchmark::State& state, const Bitmap* clut, Bitmap* screen) {
    const std::int32_t pixels = clut->width * clut->height;
    for (auto _ : state) {
        const std::uint8_t* in = clut->indices();
        const std::uint32_t* palette = clut->palette;
        std::uint32_t* out = screen->words();
        for (std::int32_t i = 0; i < pixels; ++i) out[i] = palette[in[i]];
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    count_pixels(state, pixels);
}

}  // namespace bench
