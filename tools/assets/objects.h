// Pictures built from shaded objects rather than fields: spheres, the LED
// countdown and title, a lens flare, snow, palette spirals and a sunset grid.
#pragma once
#include <cstdint>

#include "tools/assets/canvas.h"

namespace gen {

// Tiling 128 x 128 pictures of shaded spheres; variant 0..3.
Picture make_balls(int variant);
// A tiling 128 x 128 LED matrix showing one digit ('1', '3', '5').
Picture make_led_digit(char digit);
// The title as a tiling LED matrix: SIX over BIT.
Picture make_led_title();
Picture make_flare();
Picture make_snow();
// A spiral through palette `palette`, brightened by `bright`/256.
Picture make_palette_spiral(int palette, std::int32_t bright);
// A sun setting behind a grid; bright/256 towards white.
Picture make_sunset(std::int32_t bright);
// A flat picture of one colour.
Picture make_flat(std::int32_t width, std::int32_t height, Rgb colour);

}  // namespace gen
