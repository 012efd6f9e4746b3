// Eight 16-bit texel addresses in one vector, and their reads back into
// registers for the loads. Private to effects/texture.
#pragma once
#include <cstdint>

#include "runtime/dispatch.h"

#if HAVE_VECTOR_UNITS
namespace lanes16 {

typedef std::uint16_t Lanes __attribute__((vector_size(16)));

#if defined(__x86_64__)
typedef std::uint64_t Quads __attribute__((vector_size(16)));
#endif

// Calls f(c, lane c) for the eight lanes, in order. On x86-64 the lanes go
// to the integer registers four at a time, through a 64-bit copy of the
// vector; a zero extension or a shift of its 32-bit halves then gives each
// lane. A 16-bit lane read (pextrw) takes two steps of the vector unit, and
// a loop whose pixels are otherwise two loads and a store waits on those
// steps. NEON reads any lane in one step.
template <class F>
[[gnu::always_inline]] inline void for_each_lane(Lanes lanes, F f) {
#if defined(__x86_64__)
    const Quads quads = reinterpret_cast<Quads>(lanes);
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
        const std::uint32_t low = static_cast<std::uint32_t>(quads[half]);
        const std::uint32_t high = static_cast<std::uint32_t>(quads[half] >> 32);
        f(4 * half, low & 0xFFFF);
        f(4 * half + 1, low >> 16);
        f(4 * half + 2, high & 0xFFFF);
        f(4 * half + 3, high >> 16);
    }
#else
#pragma GCC unroll 8
    for (int c = 0; c < 8; ++c) f(c, lanes[c]);
#endif
}

// The same calls for a loop that splits each lane into two bytes, as the
// Background zoom's two layers' columns: there the first and last lane of
// each four come from a 64-bit copy, the middle two from pextrw, which ran
// faster than the form above and takes fewer instructions.
template <class F>
[[gnu::always_inline]] inline void for_each_lane_of_bytes(Lanes lanes, F f) {
#if defined(__x86_64__)
    const Quads quads = reinterpret_cast<Quads>(lanes);
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t four = quads[half];
        f(4 * half, static_cast<std::uint32_t>(four & 0xFFFF));
        f(4 * half + 1, lanes[4 * half + 1]);
        f(4 * half + 2, lanes[4 * half + 2]);
        f(4 * half + 3, static_cast<std::uint32_t>(four >> 48));
    }
#else
    for_each_lane(lanes, f);
#endif
}

}  // namespace lanes16
#endif
