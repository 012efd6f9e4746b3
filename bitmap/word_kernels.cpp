// The row kernels: plain loops that the compiler turns into vector code (the
// box, whose columns depend on their left neighbour, on explicit vector
// types), each built for the baseline and, on x86-64, for AVX2 (WIDE_KERNEL).
// On a machine without vector units the blits keep their one-pass whole-word
// forms, which are faster there than the two-pass forms below.
#include "bitmap/word_kernels.h"

#include <algorithm>
#include <cstring>

#include "bitmap/bitmap.h"
#include "runtime/dispatch.h"

namespace {
// Words per pass of the two-pass kernels: 1 KiB of stack, a whole screen row.
constexpr std::int32_t CHUNK = 256;

// Eight words: one AVX2 register, two SSE2 or NEON registers.
typedef std::uint32_t Words8 __attribute__((vector_size(32)));
}  // namespace

WIDE_KERNEL void words_add_sat(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
#if HAVE_VECTOR_UNITS
    // Per byte min(a + b, 63). A field sum below 128 neither carries into the
    // next byte nor sets bit 7, and sat_add18 turns exactly the sums of 64 and
    // more (bit 6 set) into 63; the guard bits stay 0. One byte add and one
    // unsigned byte minimum per lane, where sat_add18 takes six word steps.
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
    auto* pd = reinterpret_cast<std::uint8_t*>(d);
    for (std::int64_t i = 0; i < std::int64_t{n} * 4; ++i) {
        const auto s = static_cast<std::uint8_t>(pa[i] + pb[i]);
        pd[i] = std::min<std::uint8_t>(s, 63);
    }
#else
    for (std::int32_t i = 0; i < n; ++i) d[i] = sat_add18(a[i], b[i]);
#endif
}

WIDE_KERNEL void words_sub_sat(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) d[i] = sat_sub18(a[i], b[i]);
}

WIDE_KERNEL void words_add_wrap(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    // The guard bits absorb each field's carry; the mask drops it.
    for (std::int32_t i = 0; i < n; ++i) d[i] = (a[i] + b[i]) & CHANNEL_MASK;
}

WIDE_KERNEL void words_sub_wrap(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    // A field that goes below 0 wraps mod 64 and borrows one from the next.
    for (std::int32_t i = 0; i < n; ++i) d[i] = (a[i] - b[i]) & CHANNEL_MASK;
}

WIDE_KERNEL void words_mean(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    // Per field floor((a + b) / 2): the bit shifted down from the next field
    // lands in a guard bit and is masked off.
    for (std::int32_t i = 0; i < n; ++i) d[i] = ((a[i] + b[i]) >> 1) & CHANNEL_MASK;
}

WIDE_KERNEL void words_mix31(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int64_t n) {
    // Per field floor((3a + b) / 4); the sum (at most 252) stays in its byte.
    for (std::int64_t i = 0; i < n; ++i) d[i] = ((3 * a[i] + b[i]) >> 2) & CHANNEL_MASK;
}

// The lookups cannot be vectorised without gathers; they fill a row of
// colours, and the saturating add runs over it at full width.
void words_add_lookup(std::uint32_t* out, const std::uint8_t* index, const std::uint32_t* palette,
                      std::int32_t n) {
#if HAVE_VECTOR_UNITS
    std::uint32_t colour[CHUNK];
    for (std::int32_t at = 0; at < n; at += CHUNK) {
        const std::int32_t m = std::min(CHUNK, n - at);
        for (std::int32_t i = 0; i < m; ++i) colour[i] = palette[index[at + i]];
        words_add_sat(out + at, colour, out + at, m);
    }
#else
    for (std::int32_t i = 0; i < n; ++i) out[i] = sat_add18(out[i], palette[index[i]]);
#endif
}

void words_add_lookup2(std::uint32_t* out, const std::uint8_t* index1, const std::uint32_t* first,
                       const std::uint8_t* index2, const std::uint32_t* second, std::int32_t n) {
#if HAVE_VECTOR_UNITS
    std::uint32_t colour[CHUNK];
    for (std::int32_t at = 0; at < n; at += CHUNK) {
        const std::int32_t m = std::min(CHUNK, n - at);
        for (std::int32_t i = 0; i < m; ++i) colour[i] = first[index1[at + i]] + second[index2[at + i]];
        words_add_sat(out + at, colour, out + at, m);
    }
#else
    for (std::int32_t i = 0; i < n; ++i) out[i] = sat_add18(out[i], first[index1[i]] + second[index2[i]]);
#endif
}

WIDE_KERNEL void words_box_row(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out,
                               std::int32_t n) {
    std::uint32_t left = 0;  // the pair of the column left of x
    std::int32_t x = 0;
#if HAVE_VECTOR_UNITS
    // Eight columns at a time: their pairs, and the same pairs moved one lane
    // up with the pair left of them in lane 0. A group's words are loaded
    // before its output is stored, so out may be top.
    Words8 leftPairs = {};  // lane 7: the pair left of the group
    for (; x + 8 <= n; x += 8) {
        Words8 t, b;
        std::memcpy(&t, top + x, sizeof t);
        std::memcpy(&b, bottom + x, sizeof b);
        const Words8 pairs = t + b;
        const Words8 before = __builtin_shufflevector(leftPairs, pairs, 7, 8, 9, 10, 11, 12, 13, 14);
        const Words8 o = ((before + pairs) >> 2) & CHANNEL_MASK;
        std::memcpy(out + x, &o, sizeof o);
        leftPairs = pairs;
    }
    left = leftPairs[7];
#endif
    for (; x < n; ++x) {
        const std::uint32_t pair = top[x] + bottom[x];
        out[x] = ((left + pair) >> 2) & CHANNEL_MASK;
        left = pair;
    }
}

void words_map_bytes(const std::uint32_t* words, const std::uint8_t* byteMap, std::uint32_t* out, std::int32_t n) {
    // Byte by byte, the same in either byte order: a load, a table load and a
    // store each, where a compiler's emulated gathers of whole words took
    // twice the instructions.
    const auto* from = reinterpret_cast<const std::uint8_t*>(words);
    auto* to = reinterpret_cast<std::uint8_t*>(out);
#pragma GCC unroll 8
    for (std::int64_t i = 0; i < std::int64_t{n} * 4; ++i) to[i] = byteMap[from[i]];
}
