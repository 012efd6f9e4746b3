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

// How x86-64 takes the lanes out of the vector: four at a time through a
// 64-bit copy, each lane then a zero extension or a shift of one of its
// 32-bit halves (HALVES), or only the first and the last of each four so,
// the middle two with pextrw (MIXED). pextrw takes two steps of the vector
// unit, and a loop whose pixels are otherwise two loads and a store waits on
// them: the texture mappers read HALVES. The Background zoom, which splits
// each lane into its two layers' bytes, ran faster with MIXED, in fewer
// instructions. NEON reads any lane in one step.
enum class LaneRead { HALVES, MIXED };

// Calls f(c, lane c) for the eight lanes, in order.
template <LaneRead READ = LaneRead::HALVES, class F>
[[gnu::always_inline]] inline void for_each_lane(Lanes lanes, F f) {
#if defined(__x86_64__)
    const Quads quads = reinterpret_cast<Quads>(lanes);
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t four = quads[half];
        const std::uint32_t low = static_cast<std::uint32_t>(four), high = static_cast<std::uint32_t>(four >> 32);
        if constexpr (READ == LaneRead::MIXED) {
            f(4 * half, low & 0xFFFF);
            f(4 * half + 1, lanes[4 * half + 1]);
            f(4 * half + 2, lanes[4 * half + 2]);
            f(4 * half + 3, static_cast<std::uint32_t>(four >> 48));
        } else {
            f(4 * half, low & 0xFFFF);
            f(4 * half + 1, low >> 16);
            f(4 * half + 2, high & 0xFFFF);
            f(4 * half + 3, high >> 16);
        }
    }
#else
#pragma GCC unroll 8
    for (int c = 0; c < 8; ++c) f(c, lanes[c]);
#endif
}

}  // namespace lanes16
#endif
