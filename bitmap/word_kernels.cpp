// The row kernels: plain loops that the compiler turns into vector code (the
// box, whose columns depend on their left neighbour, on explicit vector
// types), each built for the baseline and, on x86-64, for AVX2 (wide_kernel).
// The palette lookups run on byte permutes where the processor has them and
// otherwise in two passes, a row of colours and then the add; on a machine
// without vector units the blits keep their one-pass whole-word forms, which
// are faster there than the two-pass forms.
#include "bitmap/word_kernels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "bitmap/bitmap.h"
#include "runtime/dispatch.h"

#if HAVE_BYTE_PERMUTES
#include <immintrin.h>
#endif

namespace {
#if HAVE_VECTOR_UNITS
// Words per pass of the two-pass kernels: 1 KiB of stack, a whole screen row.
constexpr std::int32_t CHUNK = 256;
#endif

// Eight words: one AVX2 register, two SSE2 or NEON registers.
typedef std::uint32_t Words8 __attribute__((vector_size(32)));

WIDE_KERNEL void add_sat_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
#if HAVE_VECTOR_UNITS
    // Per byte min(a + b, 63). A field sum below 128 neither carries into the
    // next byte nor sets bit 7, and sat_add18 turns exactly the sums of 64 and
    // more (bit 6 set) into 63; the guard bits stay 0. One byte add and one
    // unsigned byte minimum per lane, where sat_add18 takes six word steps.
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
    auto* pd = reinterpret_cast<std::uint8_t*>(d);
    LOOP_IN_PLACE
    for (std::int64_t i = 0; i < std::int64_t{n} * 4; ++i) {
        const auto s = static_cast<std::uint8_t>(pa[i] + pb[i]);
        pd[i] = std::min<std::uint8_t>(s, 63);
    }
#else
    for (std::int32_t i = 0; i < n; ++i) d[i] = sat_add18(a[i], b[i]);
#endif
}

WIDE_KERNEL void sub_sat_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) d[i] = sat_sub18(a[i], b[i]);
}

WIDE_KERNEL void add_wrap_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    // The guard bits absorb each field's carry; the mask drops it.
    for (std::int32_t i = 0; i < n; ++i) d[i] = (a[i] + b[i]) & CHANNEL_MASK;
}

WIDE_KERNEL void sub_wrap_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    // A field that goes below 0 wraps mod 64 and borrows one from the next.
    for (std::int32_t i = 0; i < n; ++i) d[i] = (a[i] - b[i]) & CHANNEL_MASK;
}

WIDE_KERNEL void mean_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    // Per field floor((a + b) / 2): the bit shifted down from the next field
    // lands in a guard bit and is masked off.
    for (std::int32_t i = 0; i < n; ++i) d[i] = ((a[i] + b[i]) >> 1) & CHANNEL_MASK;
}

WIDE_KERNEL void mix31_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int64_t n) {
    // Per field floor((3a + b) / 4); the sum (at most 252) stays in its byte.
    for (std::int64_t i = 0; i < n; ++i) d[i] = ((3 * a[i] + b[i]) >> 2) & CHANNEL_MASK;
}

}  // namespace

void words_add_sat(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    wide_kernel<add_sat_rows>(a, b, d, n);
}

void words_sub_sat(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    wide_kernel<sub_sat_rows>(a, b, d, n);
}

void words_add_wrap(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    wide_kernel<add_wrap_rows>(a, b, d, n);
}

void words_sub_wrap(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    wide_kernel<sub_wrap_rows>(a, b, d, n);
}

void words_mean(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n) {
    wide_kernel<mean_rows>(a, b, d, n);
}

void words_mix31(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int64_t n) {
    wide_kernel<mix31_rows>(a, b, d, n);
}

#if HAVE_BYTE_PERMUTES
namespace {

// Picks for vpermt2b: byte `plane` of each of 32 words, twice, so that two
// picks blended at the middle give that plane of 64 entries.
constexpr auto PLANE_PICKS = [] {
    std::array<std::array<std::uint8_t, 64>, 4> picks{};
    for (int plane = 0; plane < 4; ++plane)
        for (int j = 0; j < 64; ++j) picks[plane][j] = static_cast<std::uint8_t>(4 * (j % 32) + plane);
    return picks;
}();

// The unpacks that put four planes back together as words work within each
// 16-byte quarter of a register, so the quarters of word register j come
// from index bytes 16k + 4j..16k + 4j + 3 (k the quarter). Indices are put
// in that order first: byte 16k + 4j + m takes index 16j + 4k + m, and word
// register j then holds the colours of pixels 16j..16j + 15 in order.
constexpr auto UNPACK_ORDER = [] {
    std::array<std::uint8_t, 64> order{};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < 4; ++m) order[16 * k + 4 * j + m] = static_cast<std::uint8_t>(16 * j + 4 * k + m);
    return order;
}();

// Splits 256 words into their byte planes; true if some fourth field (plane
// 0) is not 0.
BYTE_PERMUTE_KERNEL bool split_planes(const std::uint32_t* words, std::uint8_t (*planes)[256]) {
    __m512i fourth = _mm512_setzero_si512();
    for (int at = 0; at < 256; at += 64) {
        const __m512i w0 = _mm512_loadu_si512(words + at), w1 = _mm512_loadu_si512(words + at + 16);
        const __m512i w2 = _mm512_loadu_si512(words + at + 32), w3 = _mm512_loadu_si512(words + at + 48);
        for (int plane = 0; plane < 4; ++plane) {
            const __m512i pick = _mm512_loadu_si512(PLANE_PICKS[plane].data());
            const __m512i low = _mm512_permutex2var_epi8(w0, pick, w1);
            const __m512i high = _mm512_permutex2var_epi8(w2, pick, w3);
            const __m512i bytes = _mm512_mask_blend_epi8(0xFFFFFFFF00000000u, low, high);
            _mm512_store_si512(planes[plane] + at, bytes);
            if (plane == 0) fourth = _mm512_or_si512(fourth, bytes);
        }
    }
    return _mm512_test_epi8_mask(fourth, fourth) != 0;
}

// 64 indices (bytes past n read as 0), in UNPACK_ORDER.
BYTE_PERMUTE_KERNEL inline __m512i load_indices(const std::uint8_t* index, std::int32_t n) {
    const __mmask64 live = n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    // (The zeroing form of the permute: GCC 12 warns on the plain one's
    // undefined merge source.)
    const __m512i order = _mm512_loadu_si512(UNPACK_ORDER.data());
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, _mm512_maskz_loadu_epi8(live, index));
}

// A palette's four planes in registers, each as two tables of 128 bytes,
// loaded once a call: the stores could alias the planes in memory, and each
// block of 64 pixels would load them again.
struct PlaneTables {
    __m512i t[4][4];  // plane b's entries 64q..64q + 63 in t[b][q]
};

BYTE_PERMUTE_KERNEL inline PlaneTables load_tables(const LookupPalette& palette) {
    PlaneTables tables;
    for (int b = 0; b < 4; ++b)
        for (int q = 0; q < 4; ++q) tables.t[b][q] = _mm512_load_si512(palette.planes[b] + std::ptrdiff_t{64} * q);
    return tables;
}

// Byte b of the entries of 64 indices, into bytes[b]: an index's bit 6
// chooses between the two registers of a table, its top bit between the
// two tables. Without FOURTH the palette's fourth fields are all 0 (as in
// every palette of a loaded picture), and their plane is not looked up.
template <bool FOURTH>
BYTE_PERMUTE_KERNEL inline void plane_bytes(const PlaneTables& tables, __m512i indices, __m512i* bytes) {
    const __mmask64 upper = _mm512_movepi8_mask(indices);
    if (!FOURTH) bytes[0] = _mm512_setzero_si512();
    for (int b = FOURTH ? 0 : 1; b < 4; ++b) {
        const __m512i low = _mm512_permutex2var_epi8(tables.t[b][0], indices, tables.t[b][1]);
        const __m512i high = _mm512_permutex2var_epi8(tables.t[b][2], indices, tables.t[b][3]);
        bytes[b] = _mm512_mask_blend_epi8(upper, low, high);
    }
}

// The 64 colours whose bytes are in bytes[0..3], put together as words:
// colours[j] holds pixels 16j..16j + 15.
BYTE_PERMUTE_KERNEL inline void colours_of(const __m512i* bytes, __m512i* colours) {
    const __m512i low01 = _mm512_unpacklo_epi8(bytes[0], bytes[1]), high01 = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
    const __m512i low23 = _mm512_unpacklo_epi8(bytes[2], bytes[3]), high23 = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
    colours[0] = _mm512_unpacklo_epi16(low01, low23);
    colours[1] = _mm512_unpackhi_epi16(low01, low23);
    colours[2] = _mm512_unpacklo_epi16(high01, high23);
    colours[3] = _mm512_unpackhi_epi16(high01, high23);
}

// Stores 64 colours into out[0..n), n at most 64; with ADD onto the words
// there, per byte min(a + b, 63) as words_add_sat does.
template <bool ADD>
BYTE_PERMUTE_KERNEL inline void store_colours(std::uint32_t* out, const __m512i* colours, std::int32_t n) {
    const __m512i cap = _mm512_set1_epi8(63);
    for (std::int32_t j = 0; j < 4 && 16 * j < n; ++j) {
        const std::int32_t m = n - 16 * j;
        const __mmask16 live = m >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << m) - 1);
        __m512i colour = colours[j];
        if (ADD) colour = _mm512_min_epu8(_mm512_add_epi8(_mm512_maskz_loadu_epi32(live, out + std::ptrdiff_t{16} * j), colour), cap);
        _mm512_mask_storeu_epi32(out + std::ptrdiff_t{16} * j, live, colour);
    }
}

// A block of the kernels below: n pixels, at most 64.
template <bool FOURTH, bool ADD>
BYTE_PERMUTE_KERNEL inline void lookup_block(std::uint32_t* out, const std::uint8_t* index, const PlaneTables& tables,
                                             std::int32_t n) {
    __m512i bytes[4], colours[4];
    plane_bytes<FOURTH>(tables, load_indices(index, n), bytes);
    colours_of(bytes, colours);
    store_colours<ADD>(out, colours, n);
}

// Two palettes' colours: with ONTO their fields' sums, which reach at most 63
// and carry out of no byte, added onto out with saturation; without, the two
// words added whole into out.
template <bool FOURTH, bool ONTO>
BYTE_PERMUTE_KERNEL inline void lookup2_block(std::uint32_t* out, const std::uint8_t* index1,
                                              const PlaneTables& tables1, const std::uint8_t* index2,
                                              const PlaneTables& tables2, std::int32_t n) {
    __m512i bytes[4], bytes2[4], colours[4];
    plane_bytes<FOURTH>(tables1, load_indices(index1, n), bytes);
    plane_bytes<FOURTH>(tables2, load_indices(index2, n), bytes2);
    if (ONTO) {
        for (int b = FOURTH ? 0 : 1; b < 4; ++b) bytes[b] = _mm512_add_epi8(bytes[b], bytes2[b]);
        colours_of(bytes, colours);
    } else {
        __m512i colours2[4];
        colours_of(bytes, colours);
        colours_of(bytes2, colours2);
        for (int j = 0; j < 4; ++j) colours[j] = _mm512_add_epi32(colours[j], colours2[j]);
    }
    store_colours<ONTO>(out, colours, n);
}

// Whole blocks of 64 pixels first, where every mask is a constant, then the
// rest.
template <bool FOURTH, bool ADD>
BYTE_PERMUTE_KERNEL void lookup_planar(std::uint32_t* out, const std::uint8_t* index, const LookupPalette& palette,
                                       std::int32_t n) {
    const PlaneTables tables = load_tables(palette);
    std::int32_t at = 0;
    for (; at + 64 <= n; at += 64) lookup_block<FOURTH, ADD>(out + at, index + at, tables, 64);
    if (at < n) lookup_block<FOURTH, ADD>(out + at, index + at, tables, n - at);
}

template <bool ADD>
BYTE_PERMUTE_KERNEL void lookup_planar(std::uint32_t* out, const std::uint8_t* index, const LookupPalette& palette,
                                       std::int32_t n) {
    if (palette.fourthFields)
        lookup_planar<true, ADD>(out, index, palette, n);
    else
        lookup_planar<false, ADD>(out, index, palette, n);
}

template <bool FOURTH, bool ONTO>
BYTE_PERMUTE_KERNEL void lookup2_planar(std::uint32_t* out, const std::uint8_t* index1, const LookupPalette& first,
                                        const std::uint8_t* index2, const LookupPalette& second, std::int32_t n) {
    const PlaneTables tables1 = load_tables(first), tables2 = load_tables(second);
    std::int32_t at = 0;
    for (; at + 64 <= n; at += 64)
        lookup2_block<FOURTH, ONTO>(out + at, index1 + at, tables1, index2 + at, tables2, 64);
    if (at < n) lookup2_block<FOURTH, ONTO>(out + at, index1 + at, tables1, index2 + at, tables2, n - at);
}

template <bool ONTO>
BYTE_PERMUTE_KERNEL void lookup2_planar(std::uint32_t* out, const std::uint8_t* index1, const LookupPalette& first,
                                        const std::uint8_t* index2, const LookupPalette& second, std::int32_t n) {
    if (first.fourthFields || second.fourthFields)
        lookup2_planar<true, ONTO>(out, index1, first, index2, second, n);
    else
        lookup2_planar<false, ONTO>(out, index1, first, index2, second, n);
}

BYTE_PERMUTE_KERNEL void pick_planar(std::uint8_t* out, const std::uint8_t* row, const std::uint8_t* column,
                                     std::int32_t n) {
    const __m512i low = _mm512_loadu_si512(row), high = _mm512_loadu_si512(row + 64);
    for (std::int32_t at = 0; at < n; at += 64) {
        const __mmask64 live = n - at >= 64 ? ~__mmask64{0} : (__mmask64{1} << (n - at)) - 1;
        const __m512i picks = _mm512_maskz_loadu_epi8(live, column + at);
        _mm512_mask_storeu_epi8(out + at, live, _mm512_permutex2var_epi8(low, picks, high));
    }
}

BYTE_PERMUTE_KERNEL void map_bytes_planar(const std::uint8_t* from, const std::uint8_t* byteMap, std::uint8_t* to,
                                          std::int64_t n) {
    const __m512i map0 = _mm512_loadu_si512(byteMap), map1 = _mm512_loadu_si512(byteMap + 64);
    const __m512i map2 = _mm512_loadu_si512(byteMap + 128), map3 = _mm512_loadu_si512(byteMap + 192);
    for (std::int64_t at = 0; at < n; at += 64) {
        const __mmask64 live = n - at >= 64 ? ~__mmask64{0} : (__mmask64{1} << (n - at)) - 1;
        const __m512i bytes = _mm512_maskz_loadu_epi8(live, from + at);
        const __m512i low = _mm512_permutex2var_epi8(map0, bytes, map1);
        const __m512i high = _mm512_permutex2var_epi8(map2, bytes, map3);
        _mm512_mask_storeu_epi8(to + at, live, _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high));
    }
}

}  // namespace
#endif

void lookup_palette(const std::uint32_t* words, LookupPalette* out) {
    out->words = words;
    out->planar = false;
#if HAVE_BYTE_PERMUTES
    if (has_byte_permutes()) {
        out->fourthFields = split_planes(words, out->planes);
        out->planar = true;
    }
#endif
}

namespace {

// Without byte permutes the lookups cannot be vectorised (they would need
// gathers); they fill a row of colours, and the saturating add runs over it
// at full width. The palettes come in as parameters: a pointer loaded from
// a record could, for all GCC knows, point at the row of colours, and it
// would not vectorise the first pass.
void add_lookup_words(std::uint32_t* out, const std::uint8_t* index, const std::uint32_t* palette, std::int32_t n) {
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

void add_lookup2_words(std::uint32_t* out, const std::uint8_t* index1, const std::uint32_t* first,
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

}  // namespace

void words_lookup(std::uint32_t* out, const std::uint8_t* index, const LookupPalette& palette, std::int32_t n) {
#if HAVE_BYTE_PERMUTES
    if (palette.planar) {
        lookup_planar<false>(out, index, palette, n);
        return;
    }
#endif
    const std::uint32_t* words = palette.words;
    for (std::int32_t i = 0; i < n; ++i) out[i] = words[index[i]];
}

void words_add_lookup(std::uint32_t* out, const std::uint8_t* index, const LookupPalette& palette, std::int32_t n) {
#if HAVE_BYTE_PERMUTES
    if (palette.planar) {
        lookup_planar<true>(out, index, palette, n);
        return;
    }
#endif
    add_lookup_words(out, index, palette.words, n);
}

void words_add_lookup2(std::uint32_t* out, const std::uint8_t* index1, const LookupPalette& first,
                       const std::uint8_t* index2, const LookupPalette& second, std::int32_t n) {
#if HAVE_BYTE_PERMUTES
    if (first.planar && second.planar) {
        lookup2_planar<true>(out, index1, first, index2, second, n);
        return;
    }
#endif
    add_lookup2_words(out, index1, first.words, index2, second.words, n);
}

void words_lookup2(std::uint32_t* out, const std::uint8_t* index1, const LookupPalette& first,
                   const std::uint8_t* index2, const LookupPalette& second, std::int32_t n) {
#if HAVE_BYTE_PERMUTES
    if (first.planar && second.planar) {
        lookup2_planar<false>(out, index1, first, index2, second, n);
        return;
    }
#endif
    const std::uint32_t *words1 = first.words, *words2 = second.words;
    for (std::int32_t i = 0; i < n; ++i) out[i] = words1[index1[i]] + words2[index2[i]];
}

void pick_bytes128(std::uint8_t* out, const std::uint8_t* row, const std::uint8_t* column, std::int32_t n) {
#if HAVE_BYTE_PERMUTES
    if (has_byte_permutes()) {
        pick_planar(out, row, column, n);
        return;
    }
#endif
    for (std::int32_t i = 0; i < n; ++i) out[i] = row[column[i]];
}

namespace {
WIDE_KERNEL void box_row_rows(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out,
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
}  // namespace
void words_box_row(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, std::int32_t n) {
    wide_kernel<box_row_rows>(top, bottom, out, n);
}

void words_map_bytes(const std::uint32_t* words, const std::uint8_t* byteMap, std::uint32_t* out, std::int32_t n) {
    // Byte by byte, the same in either byte order: 64 at a time with byte
    // permutes, elsewhere a load, a table load and a store each, where a
    // compiler's emulated gathers of whole words took twice the instructions.
    const auto* from = reinterpret_cast<const std::uint8_t*>(words);
    auto* to = reinterpret_cast<std::uint8_t*>(out);
#if HAVE_BYTE_PERMUTES
    if (has_byte_permutes()) {
        map_bytes_planar(from, byteMap, to, std::int64_t{n} * 4);
        return;
    }
#endif
#pragma GCC unroll 8
    for (std::int64_t i = 0; i < std::int64_t{n} * 4; ++i) to[i] = byteMap[from[i]];
}
