// Test pictures for the compositing effects: bitmaps in memory shared with
// forked children (so a fatal path can be shown to leave its destination
// untouched), 18-bit words built and taken apart field by field, random
// valid pixels, and the fatal-path check.
#pragma once
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "tests/support/child.h"

namespace fx {

struct Unmap {
    std::size_t bytes;
    void operator()(Bitmap* b) const { munmap(b, bytes); }
};
using Pic = std::unique_ptr<Bitmap, Unmap>;

// A bitmap laid out like bitmap_create's (palettes for any depth but 18), all
// in one shared mapping; pixels and palettes start zeroed.
inline Pic make_pic(std::int32_t w, std::int32_t h, std::int32_t depth) {
    const std::size_t pixelBytes = std::size_t(w) * std::size_t(h) * (depth == DEPTH_TRUE ? 4 : 1);
    const std::size_t paletteBytes = depth == DEPTH_TRUE ? 0 : 2 * 1024;
    const std::size_t bytes = 64 + paletteBytes + pixelBytes;
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) std::abort();
    auto* base = static_cast<std::uint8_t*>(mem);
    auto* b = new (mem) Bitmap{w, h, depth, nullptr, nullptr, base + 64 + paletteBytes};
    if (paletteBytes) {
        b->palette = reinterpret_cast<std::uint32_t*>(base + 64);
        b->basePalette = b->palette + 256;
    }
    return Pic(b, Unmap{bytes});
}

// 18-bit word from its fields: red, green, blue, and the fourth field in bits 0-5.
constexpr std::uint32_t rgb(int r, int g, int b, int fourth = 0) {
    return std::uint32_t(fourth) | std::uint32_t(r) << 8 | std::uint32_t(g) << 16 | std::uint32_t(b) << 24;
}
// Byte k of a word: 0 fourth, 1 red, 2 green, 3 blue.
constexpr int field(std::uint32_t word, int k) { return int((word >> (8 * k)) & 0xff); }
inline std::uint32_t from_fields(const std::array<int, 4>& f) {
    return rgb(f[1] & 0xff, f[2] & 0xff, f[3] & 0xff, f[0] & 0xff);
}

// Per field min(a + b, 63), written plainly.
inline std::uint32_t ref_sat_add(std::uint32_t a, std::uint32_t b) {
    std::array<int, 4> r;
    for (int k = 0; k < 4; ++k) r[k] = std::min(field(a, k) + field(b, k), 63);
    return from_fields(r);
}

inline std::uint32_t random_word(std::mt19937& rng) {
    std::uniform_int_distribution<int> c(0, 63);
    return rgb(c(rng), c(rng), c(rng), c(rng));
}
inline std::uint32_t random_colour(std::mt19937& rng) {  // fourth field 0, as in palettes
    std::uniform_int_distribution<int> c(0, 63);
    return rgb(c(rng), c(rng), c(rng));
}
inline void fill_random(Bitmap* b, std::mt19937& rng) {
    const std::size_t n = std::size_t(b->width) * b->height;
    if (b->depth == DEPTH_TRUE) {
        for (std::size_t i = 0; i < n; ++i) b->words()[i] = random_word(rng);
    } else {
        std::uniform_int_distribution<int> index(0, 255);
        for (std::size_t i = 0; i < n; ++i) b->indices()[i] = std::uint8_t(index(rng));
        for (int i = 0; i < 256; ++i) b->palette[i] = b->basePalette[i] = random_colour(rng);
    }
}
inline void fill(Bitmap* b, std::uint32_t word) {
    for (std::size_t i = 0; i < std::size_t(b->width) * b->height; ++i) b->words()[i] = word;
}

inline std::vector<std::uint8_t> bytes_of(const Bitmap* b) {
    const std::size_t n = std::size_t(b->width) * b->height * (b->depth == DEPTH_TRUE ? 4 : 1);
    const auto* p = static_cast<const std::uint8_t*>(b->pixels);
    std::vector<std::uint8_t> v(p, p + n);
    if (b->palette) {
        const auto* q = reinterpret_cast<const std::uint8_t*>(b->palette);
        v.insert(v.end(), q, q + 1024);
    }
    return v;
}
inline std::vector<std::uint32_t> words_of(const Bitmap* b) {
    return {b->words(), b->words() + std::size_t(b->width) * b->height};
}

// body must end the process through fatal_error with message (demo time 0),
// leaving the pixels and palette of untouched (if given) as they were.
inline void expect_fatal(const std::function<void()>& body, const std::string& message,
                         const Bitmap* untouched = nullptr) {
    const std::vector<std::uint8_t> before = untouched ? bytes_of(untouched) : std::vector<std::uint8_t>{};
    const ChildResult r = run_in_child(body);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: " + message + " at :0.000000\n");
    if (untouched) {
        EXPECT_TRUE(bytes_of(untouched) == before) << "written before the check: " << message;
    }
}

}  // namespace fx
