// Eight 16-bit texel addresses in one vector, and their reads back into
// registers for the loads. Private to effects/texture.
#pragma once
#include <cstdint>

#include "runtime/dispatch.h"

#if HAVE_VECTOR_UNITS
namespace lanes16 {

typedef std::uint16_t Lanes __attribute__((vector_size(16)));

// Calls f(c, lane c) for the eight lanes, in order. x86-64 reads a 16-bit
// lane with pextrw: one instruction, but two steps for the vector unit. Of
// each four lanes, the first and the last come cheaper from a 64-bit copy of
// the four (a zero extension, a shift). That mix ran fastest for the fewest
// instructions: pextrw alone was slower, 64-bit copies alone took more
// instructions. NEON reads any lane in one step.
template <class F>
[[gnu::always_inline]] inline void for_each_lane(Lanes lanes, F f) {
#if defined(__x86_64__)
    typedef std::uint64_t Quads __attribute__((vector_size(16)));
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
#pragma GCC unroll 8
    for (int c = 0; c < 8; ++c) f(c, lanes[c]);
#endif
}

}  // namespace lanes16
#endif
