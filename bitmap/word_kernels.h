// Row kernels on 18-bit pixel words, shared by the effects: the whole-frame
// arithmetic, the palette lookups added onto a picture, and the 2x2 box of the
// blurs. Each computes exactly the word formula named beside it, compiled for
// the widest vector unit the processor has (runtime/dispatch.h).
//
// Counts are in words. Unless said otherwise the output may be the same array
// as an input (the timeline adds and blurs in place): every word is read
// before the word at the same index is written.
#pragma once
#include <cstdint>

// d[i] = sat_add18(a[i], b[i]), for words whose fields add up to less than 128
// (any two valid words; the blits' sums of two faded palette words).
void words_add_sat(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n);
// d[i] = sat_sub18(a[i], b[i]), any words.
void words_sub_sat(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n);
// d[i] = (a[i] + b[i]) & CHANNEL_MASK, any words.
void words_add_wrap(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n);
// d[i] = (a[i] - b[i]) & CHANNEL_MASK, any words.
void words_sub_wrap(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n);
// d[i] = ((a[i] + b[i]) >> 1) & CHANNEL_MASK, any words.
void words_mean(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t n);
// d[i] = ((3 * a[i] + b[i]) >> 2) & CHANNEL_MASK, any words.
void words_mix31(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int64_t n);

// out[i] = sat_add18(out[i], palette[index[i]]), for valid words and palettes.
void words_add_lookup(std::uint32_t* out, const std::uint8_t* index, const std::uint32_t* palette,
                      std::int32_t n);
// out[i] = sat_add18(out[i], first[index1[i]] + second[index2[i]]), for valid
// words and palettes whose two entries' fields add up to at most 63 (two
// palettes faded by complementary levels).
void words_add_lookup2(std::uint32_t* out, const std::uint8_t* index1, const std::uint32_t* first,
                       const std::uint8_t* index2, const std::uint32_t* second, std::int32_t n);

// The 2x2 box of two rows: with p[x] = top[x] + bottom[x] and p[-1] = 0,
// out[x] = ((p[x - 1] + p[x]) >> 2) & CHANNEL_MASK, any words. out may be top.
void words_box_row(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, std::int32_t n);

// out[i] = words[i] with each of its four bytes b replaced by byteMap[b]: a
// palette faded by a level, through the 256 results worked out once. out may
// be words.
void words_map_bytes(const std::uint32_t* words, const std::uint8_t* byteMap, std::uint32_t* out, std::int32_t n);
