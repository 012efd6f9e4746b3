// Integer arithmetic that every generator builds on: a sine table made at
// compile time, square roots, hashing, a seeded generator and tileable noise.
// Nothing here touches floating point, so the output is the same everywhere.
#pragma once
#include <array>
#include <cstdint>

namespace gen {

// Angles in 1/4096 of a turn; any integer is taken modulo a turn.
constexpr int TURN = 4096;
constexpr int Q15 = 32768;

namespace detail {
// sin over a quarter turn, Q15, by a Taylor series in Q30 fixed point
// (error below one Q15 step).
constexpr std::array<std::int32_t, TURN / 4 + 1> make_quarter_sine() {
    std::array<std::int32_t, TURN / 4 + 1> t{};
    constexpr std::int64_t ONE = std::int64_t{1} << 30;
    constexpr std::int64_t PI_Q30 = 3373259426;  // pi * 2^30
    for (int k = 0; k <= TURN / 4; ++k) {
        const std::int64_t x = PI_Q30 * k / (TURN / 2);
        const std::int64_t x2 = (x * x) >> 30;
        std::int64_t s = ONE;
        for (const int d : {14 * 15, 12 * 13, 10 * 11, 8 * 9, 6 * 7, 4 * 5, 2 * 3}) s = ONE - ((x2 * s) >> 30) / d;
        const std::int64_t v = (((x * s) >> 30) + (1 << 14)) >> 15;
        t[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v > 32767 ? 32767 : v);
    }
    return t;
}
inline constexpr auto QUARTER_SINE = make_quarter_sine();
}  // namespace detail

// sin of angle (1/4096 turn), Q15 (-32767..32767).
constexpr std::int32_t isin(std::int32_t angle) {
    const int a = angle & (TURN - 1);
    const int q = a / (TURN / 4);
    const int r = a % (TURN / 4);
    switch (q) {
        case 0: return detail::QUARTER_SINE[static_cast<std::size_t>(r)];
        case 1: return detail::QUARTER_SINE[static_cast<std::size_t>(TURN / 4 - r)];
        case 2: return -detail::QUARTER_SINE[static_cast<std::size_t>(r)];
        default: return -detail::QUARTER_SINE[static_cast<std::size_t>(TURN / 4 - r)];
    }
}
constexpr std::int32_t icos(std::int32_t angle) { return isin(angle + TURN / 4); }

// sin of a 32-bit phase (a whole turn is 2^32), Q15, linearly interpolated
// between table steps: smooth enough for oscillators.
constexpr std::int32_t isin_phase(std::uint32_t phase) {
    const std::int32_t i = static_cast<std::int32_t>(phase >> 20);
    const std::int32_t f = static_cast<std::int32_t>((phase >> 4) & 0xffff);
    const std::int32_t a = isin(i);
    const std::int32_t b = isin(i + 1);
    return a + static_cast<std::int32_t>((static_cast<std::int64_t>(b - a) * f) >> 16);
}

// floor(sqrt(v)).
std::uint32_t isqrt(std::uint64_t v);

// Angle of (x, y) in 1/4096 turn, 0..4095, counter-clockwise from +x.
std::int32_t iatan2(std::int32_t y, std::int32_t x);

// A well-mixed 32-bit hash.
constexpr std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
constexpr std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return hash32(static_cast<std::uint32_t>(x) * 0x9e3779b1u ^ hash32(static_cast<std::uint32_t>(y) + seed * 0x85ebca77u));
}

// The generators' only source of chance: a seeded 64-bit state.
struct Rng {
    std::uint64_t state;
    std::uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return hash32(static_cast<std::uint32_t>(state >> 32) ^ static_cast<std::uint32_t>(state));
    }
    // lo..hi inclusive.
    std::int32_t range(std::int32_t lo, std::int32_t hi) {
        return lo + static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(hi - lo + 1));
    }
};

// x modulo m, always 0..m-1.
constexpr std::int32_t wrap(std::int32_t x, std::int32_t m) {
    const std::int32_t r = x % m;
    return r < 0 ? r + m : r;
}
constexpr std::int32_t clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Shortest distance between a and b on a circle of length m.
constexpr std::int32_t wrap_delta(std::int32_t a, std::int32_t b, std::int32_t m) {
    std::int32_t d = wrap(a - b, m);
    return d > m / 2 ? d - m : d;
}

// Gradient noise that tiles: `cells` lattice cells across `size` pixels in
// both directions. (x, y) in pixels with 8 fractional bits; result about
// -32768..32767.
std::int32_t noise(std::int32_t x8, std::int32_t y8, std::int32_t size, std::int32_t cells, std::uint32_t seed);

// Sum of `octaves` noise layers, each with twice the cells and
// `gain`/256 of the previous amplitude; same range as noise. With
// turbulent set, each layer contributes its absolute value (0..32767).
// No octaves (0 or fewer) give 0 everywhere.
std::int32_t fbm(std::int32_t x8, std::int32_t y8, std::int32_t size, std::int32_t cells, int octaves,
                 std::int32_t gain, std::uint32_t seed, bool turbulent = false);

}  // namespace gen
