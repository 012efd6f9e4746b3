// Cheap repeatable pseudo-random numbers: a 16-bit Fibonacci LFSR and its
// five generator states.
#pragma once
#include <cstdint>

// Next value of the register x^16 + x^14 + x^13 + x^11 + 1 (taps 15, 13, 12,
// 10), shifting left; 0 stays 0.
constexpr std::int32_t lfsr16_next(std::int32_t x) {
    const std::uint32_t u = static_cast<std::uint32_t>(x);
    const std::uint32_t f = (((u << 3) ^ (u << 2) ^ u ^ (u << 5)) >> 15) & 1u;
    return static_cast<std::int32_t>(((u << 1) | f) & 0xffffu);
}

// Each holds a 16-bit value and only moves forward during a run.
extern std::int32_t lfsrShared;  // starts at 47; stepped by lfsr_random
extern std::int32_t lfsrPlaneA;  // starts at 7
extern std::int32_t lfsrPlaneB;  // starts at 76
extern std::int32_t lfsrRainA;   // starts at 6
extern std::int32_t lfsrRainB;   // starts at 47

// Steps lfsrShared and returns its new value.
std::int32_t lfsr_random();

// Puts the five states back to their start values (tests only).
void lfsr_reset();
