// The row kernels against the word formulas they stand for: every field pair
// of the saturating add, large random samples for the rest, lengths that
// cross the vector widths and the kernels' chunks, in place and apart.
#include "bitmap/word_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bitmap/bitmap.h"

namespace {

using Words = std::vector<std::uint32_t>;

// Lengths around the vector widths (4, 8 and 16 words, 16, 32 and 64 bytes),
// the 64 pixels of a byte-permute lookup and the kernels' 256-word chunks.
constexpr std::int32_t LENGTHS[] = {0, 1, 3, 7, 8, 9, 31, 63, 64, 65, 160, 255, 256, 257, 600};

std::uint32_t word(int fourth, int r, int g, int b) {
    return static_cast<std::uint32_t>(fourth | r << 8 | g << 16 | b << 24);
}

Words random_words(std::mt19937& rng, std::size_t n, std::uint32_t mask) {
    Words w(n);
    for (auto& x : w) x = rng() & mask;
    return w;
}

// Per field min(a + b, 63), computed field by field.
std::uint32_t add_reference(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t sum = ((a >> (8 * i)) & 0xFF) + ((b >> (8 * i)) & 0xFF);
        out |= std::min<std::uint32_t>(sum, 63) << (8 * i);
    }
    return out;
}

using Binary = void (*)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, std::int32_t);

// Runs a two-input kernel apart and in place (d = a) on every length.
template <class Reference>
void check_binary(Binary kernel, Reference reference, const Words& a, const Words& b, const char* name) {
    for (const std::int32_t n : LENGTHS) {
        Words want(a.begin(), a.begin() + n);
        for (std::int32_t i = 0; i < n; ++i) want[i] = reference(a[i], b[i]);
        Words out(n + 1, 0xdeadbeef);
        kernel(a.data(), b.data(), out.data(), n);
        EXPECT_EQ(Words(out.begin(), out.begin() + n), want) << name << " length " << n;
        EXPECT_EQ(out[n], 0xdeadbeef) << name << " wrote past length " << n;
        Words inPlace(a.begin(), a.begin() + n);
        kernel(inPlace.data(), b.data(), inPlace.data(), n);
        EXPECT_EQ(inPlace, want) << name << " in place, length " << n;
    }
}

TEST(WordKernels, SaturatingAddOfEveryFieldPairBelow128) {
    // Fields are independent bytes, so every pair of field values a + b < 128
    // in every field position covers the whole valid range; sat_add18 and the
    // per-field minimum agree there.
    Words a, b;
    for (std::uint32_t x = 0; x < 128; ++x)
        for (std::uint32_t y = 0; x + y < 128; ++y) {
            a.push_back(x * 0x01010101u);
            b.push_back(y * 0x01010101u);
        }
    Words out(a.size());
    words_add_sat(a.data(), b.data(), out.data(), static_cast<std::int32_t>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(out[i], add_reference(a[i], b[i])) << std::hex << a[i] << " + " << b[i];
        ASSERT_EQ(out[i], sat_add18(a[i], b[i])) << std::hex << a[i] << " + " << b[i];
    }
}

TEST(WordKernels, SaturatingAddNamedWordsAndRandomValidWords) {
    const Words edges = {0,
                         CHANNEL_MASK,
                         word(1, 1, 1, 1),
                         word(32, 32, 32, 32),
                         word(31, 31, 31, 31),
                         word(63, 0, 63, 0),
                         word(0, 63, 0, 63),
                         word(16, 47, 20, 30),
                         word(47, 16, 30, 20)};
    Words a, b;
    for (std::uint32_t x : edges)
        for (std::uint32_t y : edges) a.push_back(x), b.push_back(y);
    std::mt19937 rng(7);
    const Words ra = random_words(rng, 1 << 20, CHANNEL_MASK), rb = random_words(rng, 1 << 20, CHANNEL_MASK);
    a.insert(a.end(), ra.begin(), ra.end());
    b.insert(b.end(), rb.begin(), rb.end());
    Words out(a.size());
    words_add_sat(a.data(), b.data(), out.data(), static_cast<std::int32_t>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(out[i], sat_add18(a[i], b[i])) << std::hex << a[i] << " + " << b[i];
    check_binary(words_add_sat, sat_add18, ra, rb, "words_add_sat");
}

TEST(WordKernels, WholeWordFormulasOnAnyWords) {
    // These compute the same word steps as the formulas, for any input.
    std::mt19937 rng(9);
    const Words a = random_words(rng, 1024, 0xFFFFFFFFu), b = random_words(rng, 1024, 0xFFFFFFFFu);
    check_binary(words_sub_sat, sat_sub18, a, b, "words_sub_sat");
    check_binary(
        words_add_wrap, [](std::uint32_t x, std::uint32_t y) { return (x + y) & CHANNEL_MASK; }, a, b,
        "words_add_wrap");
    check_binary(
        words_sub_wrap, [](std::uint32_t x, std::uint32_t y) { return (x - y) & CHANNEL_MASK; }, a, b,
        "words_sub_wrap");
    check_binary(
        words_mean, [](std::uint32_t x, std::uint32_t y) { return ((x + y) >> 1) & CHANNEL_MASK; }, a, b,
        "words_mean");
    const auto mix31 = [](const std::uint32_t* x, const std::uint32_t* y, std::uint32_t* d, std::int32_t n) {
        words_mix31(x, y, d, n);
    };
    check_binary(
        mix31, [](std::uint32_t x, std::uint32_t y) { return ((3 * x + y) >> 2) & CHANNEL_MASK; }, a, b,
        "words_mix31");
}

// Both ways of reading a palette: as lookup_palette makes it ready (its byte
// planes where the processor has byte permutes) and as words alone.
LookupPalette ready(const std::uint32_t* words, bool planesIfAvailable) {
    LookupPalette p;
    if (planesIfAvailable)
        lookup_palette(words, &p);
    else
        p.words = words;
    return p;
}

// A row followed by guard words that no kernel may touch.
Words guarded(Words row) {
    row.insert(row.end(), 16, 0xA5A5A5A5u);
    return row;
}

TEST(WordKernels, LookupsPutOrAddPaletteColoursOntoTheRow) {
    std::mt19937 rng(11);
    // Palettes with fourth fields (k odd) and without, as loaded ones are.
    // Two palettes faded by complementary levels, as the crossfade's are: no
    // field of the first exceeds k and none of the second 63 - k, so any two
    // entries add up to at most 63. Half the fields sit at their caps.
    for (const std::uint32_t k : {0u, 1u, 31u, 32u, 50u, 63u}) {
        const Words palette = random_words(rng, 256, k % 2 ? CHANNEL_MASK : CHANNEL_MASK & ~0x3fu);
        std::uint32_t first[256], second[256];
        for (int e = 0; e < 256; ++e) {
            first[e] = second[e] = 0;
            for (int f = k % 2 ? 0 : 1; f < 4; ++f) {
                const bool cap = rng() & 1;
                first[e] |= (cap ? k : rng() % (k + 1)) << (8 * f);
                second[e] |= (cap ? 63 - k : rng() % (64 - k)) << (8 * f);
            }
        }
        for (const std::int32_t n : LENGTHS) {
            std::vector<std::uint8_t> i1(n), i2(n);
            for (auto& i : i1) i = static_cast<std::uint8_t>(rng());
            for (auto& i : i2) i = static_cast<std::uint8_t>(rng());
            const Words dst = random_words(rng, n, CHANNEL_MASK);
            Words want = dst, got;
            for (std::int32_t c = 0; c < n; ++c) want[c] = sat_add18(dst[c], palette[i1[c]]);
            Words colours(n);
            for (std::int32_t c = 0; c < n; ++c) colours[c] = palette[i1[c]];
            for (const bool planes : {true, false}) {
                got = guarded(dst);
                words_add_lookup(got.data(), i1.data(), ready(palette.data(), planes), n);
                EXPECT_EQ(got, guarded(want)) << "one palette, length " << n << (planes ? "" : ", words");
                got = guarded(dst);
                words_lookup(got.data(), i1.data(), ready(palette.data(), planes), n);
                EXPECT_EQ(got, guarded(colours)) << "one palette alone, length " << n << (planes ? "" : ", words");
            }
            want = dst;
            for (std::int32_t c = 0; c < n; ++c) {
                const std::uint32_t colour = first[i1[c]] + second[i2[c]];
                want[c] = add_reference(dst[c], colour);
                ASSERT_EQ(want[c], sat_add18(dst[c], colour)) << std::hex << dst[c] << " + " << colour;
            }
            for (const bool planes : {true, false}) {
                got = guarded(dst);
                words_add_lookup2(got.data(), i1.data(), ready(first, planes), i2.data(), ready(second, planes), n);
                EXPECT_EQ(got, guarded(want)) << "two palettes split at " << k << ", length " << n << (planes ? "" : ", words");
            }
        }
    }
}

// Two palettes' colours added whole, on any words: fields that pass 255
// carry into the next field and out of the word, as a plain add does.
TEST(WordKernels, TwoLookupsAddTheWordsWhole) {
    std::mt19937 rng(19);
    for (const std::uint32_t fourth : {0xFFFFFF00u, 0xFFFFFFFFu}) {
        const Words first = random_words(rng, 256, fourth), second = random_words(rng, 256, fourth);
        for (const std::int32_t n : LENGTHS) {
            std::vector<std::uint8_t> i1(n), i2(n);
            for (auto& i : i1) i = static_cast<std::uint8_t>(rng());
            for (auto& i : i2) i = static_cast<std::uint8_t>(rng());
            Words want(n);
            for (std::int32_t c = 0; c < n; ++c) want[c] = first[i1[c]] + second[i2[c]];
            for (const bool planes : {true, false}) {
                Words got = guarded(random_words(rng, n, 0xFFFFFFFFu));
                words_lookup2(got.data(), i1.data(), ready(first.data(), planes), i2.data(),
                              ready(second.data(), planes), n);
                EXPECT_EQ(got, guarded(want)) << "fourth fields " << (fourth & 0xFF ? "set" : "clear") << ", length "
                                              << n << (planes ? "" : ", words");
            }
        }
    }
}

// A row of 128 bytes read through columns: every column, in a random order,
// with guard bytes after the output that the kernel may not touch.
TEST(WordKernels, PickBytesReadsTheRowThroughTheColumns) {
    std::mt19937 rng(23);
    std::uint8_t row[128];
    for (auto& b : row) b = static_cast<std::uint8_t>(rng());
    for (const std::int32_t n : LENGTHS) {
        std::vector<std::uint8_t> column(n), want(n + 16, 0x5A);
        for (std::int32_t i = 0; i < n; ++i) column[i] = static_cast<std::uint8_t>(i < 128 ? 127 - i : rng() % 128);
        for (std::int32_t i = 0; i < n; ++i) want[i] = row[column[i]];
        std::vector<std::uint8_t> got(n + 16, 0x5A);
        pick_bytes128(got.data(), row, column.data(), n);
        EXPECT_EQ(got, want) << "length " << n;
    }
}

TEST(WordKernels, BoxRowOnAnyWordsApartAndInPlace) {
    std::mt19937 rng(13);
    for (const std::int32_t n : LENGTHS) {
        const Words top = random_words(rng, n, 0xFFFFFFFFu), bottom = random_words(rng, n, 0xFFFFFFFFu);
        Words want(n);
        std::uint32_t left = 0;
        for (std::int32_t x = 0; x < n; ++x) {
            want[x] = ((left + top[x] + bottom[x]) >> 2) & CHANNEL_MASK;
            left = top[x] + bottom[x];
        }
        Words out(n);
        words_box_row(top.data(), bottom.data(), out.data(), n);
        EXPECT_EQ(out, want) << "length " << n;
        Words inPlace = top;
        words_box_row(inPlace.data(), bottom.data(), inPlace.data(), n);
        EXPECT_EQ(inPlace, want) << "in place, length " << n;
    }
}

// A byte map that tells the four bytes apart (byte b to 255 - b), on any
// words, apart and in place.
TEST(WordKernels, MapBytesReplacesEachByteOfAnyWord) {
    std::uint8_t map[256];
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(255 - b);
    std::mt19937 rng(17);
    for (const std::int32_t n : LENGTHS) {
        const Words in = random_words(rng, n, 0xFFFFFFFFu);
        Words want(n);
        for (std::int32_t i = 0; i < n; ++i) want[i] = ~in[i];
        Words out(n);
        words_map_bytes(in.data(), map, out.data(), n);
        EXPECT_EQ(out, want) << "length " << n;
        Words inPlace = in;
        words_map_bytes(inPlace.data(), map, inPlace.data(), n);
        EXPECT_EQ(inPlace, want) << "in place, length " << n;
    }
}

}  // namespace
