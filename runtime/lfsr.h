// Cheap repeatable pseudo-random numbers: a 16-bit Fibonacci LFSR and the
// generator state the 3D plane and the rain share. The fire and the rain keep
// their other generators themselves (NoiseGenerators, effects/particles3d).
#pragma once
#include <cstdint>

// Next value of the register x^16 + x^14 + x^13 + x^11 + 1 (taps 15, 13, 12,
// 10), shifting left; 0 stays 0.
constexpr std::int32_t lfsr16_next(std::int32_t x) {
    const std::uint32_t u = static_cast<std::uint32_t>(x);
    const std::uint32_t f = (((u << 3) ^ (u << 2) ^ u ^ (u << 5)) >> 15) & 1u;
    return static_cast<std::int32_t>(((u << 1) | f) & 0xffffu);
}

// Steps lfsrShared (a 16-bit value, 47 at start, only moving forward) and
// returns its new value.
std::int32_t lfsr_random();

// Puts lfsrShared back to 47 (tests only).
void lfsr_reset();
