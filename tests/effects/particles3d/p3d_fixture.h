// Bitmaps owned by a test and filled with repeatable noise, and the fatal
// line as fatal_error prints it at demo time 0.
#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bitmap/bitmap.h"

struct BitmapDeleter {
    void operator()(Bitmap* b) const { bitmap_destroy(b); }
};
using OwnedBitmap = std::unique_ptr<Bitmap, BitmapDeleter>;

// Pixels and (for CLUT) both palettes filled from seed; truecolour pixels and
// palette words keep to the 6-bit fields.
inline OwnedBitmap noise_bitmap(std::int32_t width, std::int32_t height, std::int32_t depth,
                                std::uint32_t seed) {
    OwnedBitmap b(bitmap_create(width, height, depth));
    std::mt19937 rng(seed);
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (depth == DEPTH_TRUE) {
        for (std::size_t i = 0; i < n; ++i) b->words()[i] = rng() & CHANNEL_MASK;
    } else {
        for (std::size_t i = 0; i < n; ++i) b->indices()[i] = static_cast<std::uint8_t>(rng());
        for (int i = 0; i < 256; ++i) b->palette[i] = b->basePalette[i] = rng() & 0x3f3f3f00u;
    }
    return b;
}

inline std::string fatal_line(const char* message) {
    return std::string("Fatal Error: ") + message + " at :0.000000\n";
}
