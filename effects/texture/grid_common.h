// Arithmetic shared by the grid effects: their clock, phases, steps and table
// reads. Private to effects/texture.
#pragma once
#include <cstdint>

#include "bitmap/bitmap.h"
#include "effects/texture/sine_tables.h"
#include "runtime/numeric.h"

namespace grid_fx {

// Seconds since the entry's start, float32.
inline float seconds(std::int32_t elapsed_us) {
    return static_cast<float>(elapsed_us) / 1000000.0f;
}

// S(n): the sine of angle n of a 1024-unit turn, any integer n wrapping.
inline float sine(std::int32_t n) {
    return sine_table[static_cast<std::uint32_t>(n) & 1023u];
}

// Table units per turn: phases advancing 500, 300 and 1000 units per second.
struct Phases {
    std::int32_t a, b, c;
};
inline Phases phases(float t) {
    return {trunc_i32(t * 500.0f), trunc_i32(t * 300.0f), trunc_i32(t * 1000.0f)};
}

// Angle steps per grid column and row, for bw blocks per row and bh per column.
struct Steps {
    std::int32_t col, rowA, rowC;
};
inline Steps steps(std::int32_t bw, std::int32_t bh) {
    return {trunc_i32(1024.0 / bw), trunc_i32(1024.0 / bh), trunc_i32(2 * (1024.0 / bh))};
}

// What Wave and Ripple take from the destination and the time: blocks across
// and down, seconds, phases and angle steps.
struct Frame {
    std::int32_t bw, bh;
    float t;
    Phases p;
    Steps st;
};
inline Frame frame(const Bitmap* dst, std::int32_t elapsed_us) {
    const std::int32_t bw = dst->width >> 3, bh = dst->height >> 3;
    const float t = seconds(elapsed_us);
    return {bw, bh, t, phases(t), steps(bw, bh)};
}

}  // namespace grid_fx
