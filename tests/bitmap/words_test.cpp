// The saturating word operations against a field-by-field reference.
#include <gtest/gtest.h>

#include <random>

#include "bitmap/bitmap.h"

namespace {

std::uint32_t word(int fourth, int r, int g, int b) {
    return static_cast<std::uint32_t>(fourth | r << 8 | g << 16 | b << 24);
}
int field(std::uint32_t w, int i) { return static_cast<int>(w >> (8 * i)) & 63; }

std::uint32_t add_reference(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(std::min(field(a, i) + field(b, i), 63)) << (8 * i);
    return out;
}

// Field by field, lowest first: a field below 0 becomes 0 and lends one to the
// field above; a borrow out of blue is lost.
std::uint32_t sub_reference(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    int borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = field(a, i) - field(b, i) - borrow;
        borrow = d < 0;
        out |= static_cast<std::uint32_t>(d < 0 ? 0 : d) << (8 * i);
    }
    return out;
}

TEST(Words, AgreeWithFieldReferenceOnRandomValidWords) {
    std::mt19937 rng(18);
    for (int i = 0; i < 1000000; ++i) {
        const std::uint32_t a = rng() & CHANNEL_MASK, b = rng() & CHANNEL_MASK;
        ASSERT_EQ(sat_add18(a, b), add_reference(a, b)) << std::hex << a << " " << b;
        ASSERT_EQ(sat_sub18(a, b), sub_reference(a, b)) << std::hex << a << " " << b;
    }
}

TEST(Words, NamedCases) {
    struct Case {
        std::uint32_t result, expected;
    };
    const Case cases[] = {
        {sat_add18(word(63, 63, 63, 63), word(1, 1, 1, 1)), word(63, 63, 63, 63)},
        {sat_add18(word(32, 32, 32, 32), word(32, 32, 32, 32)), word(63, 63, 63, 63)},
        {sat_add18(word(16, 16, 16, 16), word(47, 47, 47, 47)), word(63, 63, 63, 63)},
        {sat_add18(word(20, 20, 20, 20), word(30, 30, 30, 30)), word(50, 50, 50, 50)},
        {sat_sub18(0, word(0, 17, 40, 63)), 0},
        {sat_sub18(word(0, 10, 10, 10), word(0, 5, 5, 5)), word(0, 5, 5, 5)},
        // Red borrows from green: 10 - 3 - 1.
        {sat_sub18(word(0, 5, 10, 0), word(0, 6, 3, 0)), word(0, 0, 6, 0)},
        // The fourth field borrows from red.
        {sat_sub18(word(0, 10, 10, 10), word(1, 0, 0, 0)), word(0, 9, 10, 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << std::hex << c.result;
}

}  // namespace
