// Inputs and the yardsticks shared by the benchmark programs: noise pictures,
// the plain palette-lookup frame that the texture, particle and blit effects
// are measured against, and the streaming frame of the word kernels. The
// yardsticks' loops are built like the kernels (runtime/dispatch.h): for
// AVX2 where the processor has it, and the streaming loop for AVX-512 too
// (the width of the blits' lookups on processors with byte permutes), so that
// a ratio compares loops of the same vector width. The lookup loops have no
// AVX-512 copy: GCC builds that one on gathers, slower than the AVX2 copy's
// scalar reads.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/ratio_report.h"
#include "bitmap/bitmap.h"
#include "runtime/dispatch.h"

namespace bench {

// A CLUT picture of LCG noise, indices and 18-bit palette alike.
inline Bitmap* noise_picture(std::int32_t w, std::int32_t h, std::uint32_t seed) {
    Bitmap* b = bitmap_create(w, h, DEPTH_CLUT);
    for (std::int32_t i = 0; i < w * h; ++i)
        b->indices()[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    for (int i = 0; i < 256; ++i) b->palette[i] = ((seed = seed * 1664525u + 1013904223u) >> 2) & CHANNEL_MASK & ~0x3fu;
    return b;
}

// The floors' loops, compiled like the kernels for the baseline and for AVX2
// (the processor's copy taken when the program is loaded), the streaming
// loop's for AVX-512 too.
#if HAVE_WIDE_KERNELS && !defined(__clang__)
#define FLOOR_KERNEL __attribute__((target_clones("avx2", "default")))
#define STREAMING_FLOOR __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define FLOOR_KERNEL
#define STREAMING_FLOOR
#endif

// The loops themselves, out of line so that nothing of the benchmark loop
// around them is folded in.
[[gnu::noinline]] FLOOR_KERNEL static void lookup_row(const std::uint8_t* in, const std::uint32_t* palette,
                                                      std::uint32_t* out, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = palette[in[i]];
}
[[gnu::noinline]] FLOOR_KERNEL static void lookup2_row(const std::uint8_t* in1, const std::uint32_t* palette1,
                                                       const std::uint8_t* in2, const std::uint32_t* palette2,
                                                       std::uint32_t* out, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = palette1[in1[i]] + palette2[in2[i]];
}
[[gnu::noinline]] STREAMING_FLOOR static void add_row(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d,
                                                  std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) d[i] = a[i] + b[i];
}

// The pictures the effect benchmarks read, made on first use: two 128x128 and
// one 256x256 CLUT picture, two 160x128 ones for the palette-lookup floors, and a
// 160x128 truecolour screen.
struct Pictures {
    Bitmap* pic128a = noise_picture(128, 128, 1);
    Bitmap* pic128b = noise_picture(128, 128, 2);
    Bitmap* pic256 = noise_picture(256, 256, 3);
    Bitmap* clut160 = noise_picture(160, 128, 4);
    Bitmap* clut160b = noise_picture(160, 128, 5);
    Bitmap* screen = bitmap_create(160, 128, DEPTH_TRUE);
};
inline Pictures& pictures() {
    static Pictures p;
    return p;
}

// One palette read per pixel of clut into the truecolour screen of the same
// size, nothing else.
inline void palette_lookup_frames(benchmark::State& state, const Bitmap* clut, Bitmap* screen) {
    const std::int32_t pixels = clut->width * clut->height;
    for (auto _ : state) {
        lookup_row(clut->indices(), clut->palette, screen->words(), pixels);
        benchmark::ClobberMemory();
    }
    count_pixels(state, pixels);
}

// Two palette reads per pixel, from two CLUT pictures of the screen's size,
// added: the floor of the loops that sample two pictures a pixel (the
// Background zoom's two layers, copyxfade's crossfade).
inline void two_lookups_frames(benchmark::State& state, const Bitmap* clut1, const Bitmap* clut2, Bitmap* screen) {
    const std::int32_t pixels = clut1->width * clut1->height;
    for (auto _ : state) {
        lookup2_row(clut1->indices(), clut1->palette, clut2->indices(), clut2->palette, screen->words(), pixels);
        benchmark::ClobberMemory();
    }
    count_pixels(state, pixels);
}

// dst[i] = a[i] + b[i] over the three truecolour frames: the streaming floor of
// the word kernels.
inline void streaming_frames(benchmark::State& state, const Bitmap* a, const Bitmap* b, Bitmap* dst) {
    const std::int32_t pixels = a->width * a->height;
    for (auto _ : state) {
        add_row(a->words(), b->words(), dst->words(), pixels);
        benchmark::ClobberMemory();
    }
    count_pixels(state, pixels);
}

}  // namespace bench
