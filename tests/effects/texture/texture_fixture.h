// Small pictures for the texture-effect tests: owned bitmaps filled with
// reproducible noise, and a destination whose pixels a forked child shares
// with the parent, so that a fatal path can be checked for stray writes.
#pragma once
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"

struct BitmapDeleter {
    void operator()(Bitmap* b) const { bitmap_destroy(b); }
};
using OwnedBitmap = std::unique_ptr<Bitmap, BitmapDeleter>;

inline std::uint32_t noise(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Pixels and palettes of noise: palette entries are valid 18-bit words
// (channels 0..63, fourth field 0), truecolour pixels likewise.
inline OwnedBitmap noise_bitmap(std::int32_t w, std::int32_t h, std::int32_t depth, std::uint32_t seed) {
    OwnedBitmap b(bitmap_create(w, h, depth));
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (depth == DEPTH_TRUE) {
        for (std::size_t i = 0; i < n; ++i) b->words()[i] = noise(seed) & CHANNEL_MASK & ~0x3fu;
    } else {
        for (std::size_t i = 0; i < n; ++i) b->indices()[i] = static_cast<std::uint8_t>(noise(seed));
        for (int i = 0; i < 256; ++i) b->palette[i] = b->basePalette[i] = noise(seed) & CHANNEL_MASK & ~0x3fu;
    }
    return b;
}

// Every pixel byte set to fill.
inline void fill_pixels(Bitmap* b, std::uint8_t fill) {
    const std::size_t bytes = static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height) *
                              (b->depth == DEPTH_TRUE ? 4u : 1u);
    std::memset(b->pixels, fill, bytes);
}

// A bitmap record whose pixel storage is shared with forked children.
struct SharedBitmap {
    Bitmap bitmap{};
    std::size_t bytes = 0;
    std::uint32_t paletteWords[256] = {};

    SharedBitmap(std::int32_t w, std::int32_t h, std::int32_t depth) {
        bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * (depth == DEPTH_TRUE ? 4u : 1u);
        void* p = mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        std::memset(p, 0xA5, bytes);
        bitmap = {w, h, depth, depth == DEPTH_TRUE ? nullptr : paletteWords, nullptr, p};
    }
    ~SharedBitmap() { munmap(bitmap.pixels, bytes ? bytes : 1); }
    SharedBitmap(const SharedBitmap&) = delete;
    SharedBitmap& operator=(const SharedBitmap&) = delete;

    bool untouched() const {
        const auto* p = static_cast<const std::uint8_t*>(bitmap.pixels);
        for (std::size_t i = 0; i < bytes; ++i)
            if (p[i] != 0xA5) return false;
        return true;
    }
};

// "Fatal Error: <message> at :0.000000\n" with the demo clock at 0.
inline std::string fatal_line(const char* message) {
    return std::string("Fatal Error: ") + message + " at :0.000000\n";
}
