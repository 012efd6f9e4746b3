// The generator's picture records: an 8-bit indexed picture with its 6-bit
// palette, and an integer field that patterns are computed into before they
// become palette indices.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gen {

// One palette entry, 6 bits per channel (0..63), as the demo shows colours.
struct Rgb {
    std::uint8_t r, g, b;
};
using Palette = std::array<Rgb, 256>;

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, one index per pixel
    Palette palette{};

    std::uint8_t& at(std::int32_t x, std::int32_t y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t at(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Picture make_picture(std::int32_t width, std::int32_t height);

// Integer samples over a width x height grid, in whatever unit the pattern
// chooses; turned into indices by levels().
struct Field {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> v;

    std::int32_t& at(std::int32_t x, std::int32_t y) { return v[static_cast<std::size_t>(y * width + x)]; }
    std::int32_t at(std::int32_t x, std::int32_t y) const { return v[static_cast<std::size_t>(y * width + x)]; }
};
Field make_field(std::int32_t width, std::int32_t height);

// Maps the field's range linearly onto indices lo..hi of the picture.
void levels(const Field& f, Picture& p, std::int32_t lo = 0, std::int32_t hi = 255);
// Stretches the field in place to 0..max.
void normalize(Field& f, std::int32_t max);
// Box blur of the given radius that treats everything outside as 0.
void blur_clamp(Field& f, std::int32_t radius);
// Light from the upper left on the field taken as a height map, wrapping:
// returns the slope term (positive where lit), scaled by strength/256.
Field relief(const Field& height, std::int32_t strength);

// Palettes: a gradient through keys at positions 0..255 (first at 0, last at
// 255), channels 0..63.
struct Key {
    std::int32_t pos;
    std::int32_t r, g, b;
};
Palette gradient(std::initializer_list<Key> keys);
// Writes a gradient into entries lo..hi of an existing palette.
void gradient_into(Palette& p, std::int32_t lo, std::int32_t hi, std::initializer_list<Key> keys);
// Each entry moved amount/256 of the way towards white.
Palette brighten(const Palette& p, std::int32_t amount);
// Each channel scaled by amount/256 (clamped to 63).
Palette scale(const Palette& p, std::int32_t amount);
// Channels exchanged: order 0 = (r, g, b), 1 = (g, b, r), 2 = (b, r, g),
// 3 = (r, b, g), 4 = (b, g, r), 5 = (g, r, b).
Palette permute(const Palette& p, int order);

}  // namespace gen
