// trunc_i32 against the table of what a 32-bit ARM conversion gives, for
// float and double: truncation toward zero, the int32 limits for values
// beyond them, 0 for NaN.
#include "runtime/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t MAX = INT32_MAX;
constexpr std::int32_t MIN = INT32_MIN;

struct Case {
    double value;
    std::int32_t expected;
    const char* what;
};

const Case CASES[] = {
    {std::numeric_limits<double>::quiet_NaN(), 0, "NaN"},
    {-std::numeric_limits<double>::quiet_NaN(), 0, "NaN with the sign bit"},
    {std::numeric_limits<double>::infinity(), MAX, "+infinity"},
    {-std::numeric_limits<double>::infinity(), MIN, "-infinity"},
    {0.9, 0, "0.9"},
    {-0.9, 0, "-0.9"},
    {-0.0, 0, "-0"},
    {1.5, 1, "1.5"},
    {-1.5, -1, "-1.5"},
    {2147483520.0, 2147483520, "the largest float below 2^31"},
    {2147483648.0, MAX, "2^31"},
    {3.0e9, MAX, "3e9"},
    {-2147483648.0, MIN, "-2^31, the limit itself"},
    {-2147483904.0, MIN, "the float below -2^31"},
    {-3.0e9, MIN, "-3e9"},
    {1.0e30, MAX, "1e30"},
    {-1.0e30, MIN, "-1e30"},
};

TEST(TruncI32, FloatTable) {
    for (const Case& c : CASES) {
        const float f = static_cast<float>(c.value);
        EXPECT_EQ(trunc_i32(f), c.expected) << c.what;
    }
}

// Doubles also reach the values next to the limits that floats cannot hold.
TEST(TruncI32, DoubleTable) {
    for (const Case& c : CASES) EXPECT_EQ(trunc_i32(c.value), c.expected) << c.what;
    EXPECT_EQ(trunc_i32(2147483647.9), MAX);
    EXPECT_EQ(trunc_i32(2147483646.5), 2147483646);
    EXPECT_EQ(trunc_i32(-2147483647.9), -2147483647);
    EXPECT_EQ(trunc_i32(-2147483648.9), MIN);
    EXPECT_EQ(trunc_i32(std::nextafter(0.0, 1.0)), 0);
}

static_assert(trunc_i32(-0.9f) == 0 && trunc_i32(2.99) == 2, "usable in constant expressions");

}  // namespace
