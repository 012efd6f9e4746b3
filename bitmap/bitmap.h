// Pictures in memory: CLUT (a palette index per byte) or truecolour (an 18-bit
// word per pixel), and the saturating word operations on 18-bit pixels.
#pragma once
#include <cstdint>

constexpr std::int32_t DEPTH_CLUT = 8;
constexpr std::int32_t DEPTH_TRUE = 18;

// 18-bit pixel word: fourth field bits 0-5 (carried, never shown), red 8-13,
// green 16-21, blue 24-29, two zero guard bits above each field. In memory on
// a little-endian machine: fourth, red, green, blue. Palette entries are the
// same word with the fourth field 0.
constexpr std::uint32_t CHANNEL_MASK = 0x3f3f3f3f;  // the four 6-bit fields
constexpr std::uint32_t CARRY_MASK = 0x40404040;    // where a field over- or underflows

// Rows top to bottom, no gaps: pixel (x, y) is element y * width + x.
struct Bitmap {
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;          // DEPTH_CLUT or DEPTH_TRUE
    std::uint32_t* palette;      // working palette (256 words); null for truecolour
    std::uint32_t* basePalette;  // palette as loaded, the reference of palette fades
    void* pixels;

    std::uint8_t* indices() const { return static_cast<std::uint8_t*>(pixels); }
    std::uint32_t* words() const { return static_cast<std::uint32_t*>(pixels); }
};

// Allocates the record and its storage (width * height words for depth 18,
// otherwise width * height bytes and two 256-entry palettes). Nothing cleared.
Bitmap* bitmap_create(std::int32_t width, std::int32_t height, std::int32_t depth);
void bitmap_destroy(Bitmap* bitmap);

// Per field: min(a + b, 63).
constexpr std::uint32_t sat_add18(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t s = a + b;
    const std::uint32_t c = s & CARRY_MASK;
    return (s | (c - (c >> 6))) & CHANNEL_MASK;
}

// Per field: a - b clamped at 0, subtracting whole words: a field that goes
// below 0 becomes 0 and borrows one from the field above it.
constexpr std::uint32_t sat_sub18(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t d = a - b;
    const std::uint32_t c = d & CARRY_MASK;
    const std::uint32_t m = (c - (c >> 6)) & CHANNEL_MASK;
    return d & (m ^ CHANNEL_MASK);
}
