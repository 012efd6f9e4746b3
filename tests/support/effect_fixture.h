// Pictures for the effect tests: bitmaps whose storage a forked child shares
// with the test, so that a fatal path can be shown to leave its destination
// untouched; repeatable noise; 18-bit words built and taken apart field by
// field; and the check of a fatal path.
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

inline std::size_t pixel_bytes(const Bitmap* b) {
    return std::size_t(b->width) * std::size_t(b->height) * (b->depth == DEPTH_TRUE ? 4 : 1);
}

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

// Noise from rng: truecolour pixels are words with every field 0..63; CLUT
// pictures get random indices and a palette of colours (fourth field 0), the
// same in both palettes.
inline void fill_random(Bitmap* b, std::mt19937& rng) {
    const std::size_t n = std::size_t(b->width) * std::size_t(b->height);
    if (b->depth == DEPTH_TRUE) {
        for (std::size_t i = 0; i < n; ++i) b->words()[i] = rng() & CHANNEL_MASK;
    } else {
        for (std::size_t i = 0; i < n; ++i) b->indices()[i] = static_cast<std::uint8_t>(rng());
        for (int i = 0; i < 256; ++i) b->palette[i] = b->basePalette[i] = rng() & 0x3f3f3f00u;
    }
}

// A shared picture of noise from seed.
inline Pic noise_pic(std::int32_t w, std::int32_t h, std::int32_t depth, std::uint32_t seed) {
    Pic p = make_pic(w, h, depth);
    std::mt19937 rng(seed);
    fill_random(p.get(), rng);
    return p;
}

// Every pixel byte set to byte; every word of a truecolour picture set to word.
inline void fill_bytes(Bitmap* b, std::uint8_t byte) { std::memset(b->pixels, byte, pixel_bytes(b)); }
inline void fill(Bitmap* b, std::uint32_t word) { std::fill(b->words(), b->words() + b->width * b->height, word); }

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

inline std::uint32_t random_word(std::mt19937& rng) { return rng() & CHANNEL_MASK; }
inline std::uint32_t random_colour(std::mt19937& rng) { return rng() & 0x3f3f3f00u; }  // fourth field 0

// A random moving rectangle for the blits' records (CopyParams): eight corner
// coordinates -20..60, around and beyond pictures of about 40 pixels, then
// four motions of -50..50 pixels.
template <class Rect>
Rect random_rect(std::mt19937& rng) {
    std::uniform_int_distribution<int> corner(-20, 60), move(-50, 50);
    return {corner(rng), corner(rng), corner(rng), corner(rng), corner(rng), corner(rng), corner(rng), corner(rng),
            float(move(rng)), float(move(rng)), float(move(rng)), float(move(rng))};
}

// Calls put(source index, destination index) for each pixel that a clipped
// region (CopyRegion) copies from a srcWidth-wide source into a
// dstWidth-wide destination, rows top to bottom, each left to right.
template <class Region, class Put>
void for_each_copied(const Region& r, int srcWidth, int dstWidth, Put put) {
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            put(std::size_t(r.sy0 + y) * srcWidth + r.sx0 + x, std::size_t(r.dy0 + y) * dstWidth + r.dx0 + x);
}

// The pixels, then the working palette of a CLUT picture, as bytes.
inline std::vector<std::uint8_t> bytes_of(const Bitmap* b) {
    const auto* p = static_cast<const std::uint8_t*>(b->pixels);
    std::vector<std::uint8_t> v(p, p + pixel_bytes(b));
    if (b->palette) {
        const auto* q = reinterpret_cast<const std::uint8_t*>(b->palette);
        v.insert(v.end(), q, q + 1024);
    }
    return v;
}
inline std::vector<std::uint32_t> words_of(const Bitmap* b) {
    return {b->words(), b->words() + std::size_t(b->width) * b->height};
}

// body must end the process through fatal_error with message (at demo time
// 0), leaving the pixels and working palette of untouched (when given) as
// they were: the checks come before any write.
inline void expect_fatal(const std::function<void()>& body, const std::string& message,
                         const Bitmap* untouched = nullptr) {
    const std::vector<std::uint8_t> before = untouched ? bytes_of(untouched) : std::vector<std::uint8_t>{};
    const ChildResult r = run_in_child(body);
    EXPECT_EQ(r.exitStatus, 1) << message;
    EXPECT_EQ(r.output, "Fatal Error: " + message + " at :0.000000\n");
    if (untouched) {
        EXPECT_TRUE(bytes_of(untouched) == before) << "written before the check: " << message;
    }
}

// body must return (run in a child, where an exit cannot end the test),
// print nothing, and leave the pixels and working palette of untouched as
// they were: an effect refusing a picture without a word.
inline void expect_quiet(const std::function<void()>& body, const Bitmap* untouched) {
    const std::vector<std::uint8_t> before = bytes_of(untouched);
    const ChildResult r = run_in_child(body);
    EXPECT_EQ(r.exitStatus, 99) << "the run ended: " << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(bytes_of(untouched) == before) << "written";
}

}  // namespace fx
