// Eight 16-bit texel addresses in one vector, and their reads back into
// registers for the loads. Private to effects/texture.
#pragma once
#include <cstdint>

#include "runtime/dispatch.h"

#if HAVE_VECTOR_UNITS
namespace lanes16 {

typedef std::uint16_t Lanes __attribute__((vector_size(16)));

// Calls f(c, lane c) for the eight lanes, in order. x86-64 reads one 16-bit
// lane into a register in two steps (pextrw): four lanes at once, then a
// shift and a zero extension each, leave the load ports to the texel and
// palette reads that bound the mappers. NEON reads a lane in one step.
template <class F>
[[gnu::always_inline]] inline void for_each_lane(Lanes lanes, F f) {
#if defined(__x86_64__)
    typedef std::uint64_t Quads __attribute__((vector_size(16)));
    const Quads quads = reinterpret_cast<Quads>(lanes);
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
        std::uint64_t four = quads[half];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c, four >>= 16) f(4 * half + c, static_cast<std::uint32_t>(four & 0xFFFF));
    }
#else
#pragma GCC unroll 8
    for (int c = 0; c < 8; ++c) f(c, lanes[c]);
#endif
}

}  // namespace lanes16
#endif
