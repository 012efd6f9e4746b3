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

// A palette of 256 words made ready for the lookups below, once for all the
// rows drawn through it. Where the processor has byte permutes
// (runtime/dispatch.h), lookup_palette also splits the entries into four
// planes of their bytes, which the lookups hold in registers to look up 64
// pixels at a time (three planes where no entry has a fourth field);
// elsewhere they read the words. The words must outlive the record; a
// record made by hand with planar false reads the words.
struct LookupPalette {
    const std::uint32_t* words = nullptr;
    bool planar = false;        // planes holds byte b of entry e at planes[b][e]
    bool fourthFields = false;  // with planar: some entry's fourth field is not 0
    alignas(64) std::uint8_t planes[4][256];
};
void lookup_palette(const std::uint32_t* words, LookupPalette* out);

// out[i] = palette[index[i]].
void words_lookup(std::uint32_t* out, const std::uint8_t* index, const LookupPalette& palette, std::int32_t n);
// out[i] = sat_add18(out[i], palette[index[i]]), for valid words and palettes.
void words_add_lookup(std::uint32_t* out, const std::uint8_t* index, const LookupPalette& palette,
                      std::int32_t n);
// out[i] = sat_add18(out[i], first[index1[i]] + second[index2[i]]), for valid
// words and palettes whose two entries' fields add up to at most 63 (two
// palettes faded by complementary levels).
void words_add_lookup2(std::uint32_t* out, const std::uint8_t* index1, const LookupPalette& first,
                       const std::uint8_t* index2, const LookupPalette& second, std::int32_t n);
// out[i] = first[index1[i]] + second[index2[i]], the two words added whole
// (a carry passes from one field into the next), any palettes.
void words_lookup2(std::uint32_t* out, const std::uint8_t* index1, const LookupPalette& first,
                   const std::uint8_t* index2, const LookupPalette& second, std::int32_t n);

// out[i] = row[column[i]]: a row of 128 bytes read through columns 0..127,
// 64 at a time with byte permutes. out may not overlap row or column.
void pick_bytes128(std::uint8_t* out, const std::uint8_t* row, const std::uint8_t* column, std::int32_t n);

// The 2x2 box of two rows: with p[x] = top[x] + bottom[x] and p[-1] = 0,
// out[x] = ((p[x - 1] + p[x]) >> 2) & CHANNEL_MASK, any words. out may be top.
void words_box_row(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, std::int32_t n);

// out[i] = words[i] with each of its four bytes b replaced by byteMap[b]: a
// palette faded by a level, through the 256 results worked out once. out may
// be words.
void words_map_bytes(const std::uint32_t* words, const std::uint8_t* byteMap, std::uint32_t* out, std::int32_t n);
