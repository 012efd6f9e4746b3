/*
 * Checks the 16-bit shift register first as a pure step function, then through the state that
 * lfsr_random shares between its callers.
 */
#include "runtime/lfsr.h"

#include <gtest/gtest.h>

#include <set>

TEST(Lfsr, KnownSteps) {
    struct Case {
        std::int32_t in, out;
    };
    // 32768 loses its top bit, which comes back as bit 0; 4096 doubles to 8192 and gains a 1.
    for (const Case c : {Case{47, 94}, {94, 188}, {188, 376}, {376, 752}, {752, 1504}, {32768, 1},
                         {65535, 65534}, {4096, 8193}, {9216, 18432}, {0, 0}}) {
        EXPECT_EQ(lfsr16_next(c.in), c.out) << c.in;
    }
}

TEST(Lfsr, FullPeriodFromAnyNonZeroStart) {
    std::set<std::int32_t> seen;
    std::int32_t x = 1;
    for (int i = 0; i < 65535; ++i) {
        x = lfsr16_next(x);
        ASSERT_GT(x, 0);
        ASSERT_LT(x, 65536);
        seen.insert(x);
    }
    EXPECT_EQ(x, 1);
    EXPECT_EQ(seen.size(), 65535u);
}

TEST(Lfsr, SharedStateStartsAt47AndMovesOnlyThroughLfsrRandom) {
    lfsr_reset();
    // The state steps before it is returned, so 47 itself is not the first draw.
    EXPECT_EQ(lfsr_random(), 94);
    EXPECT_EQ(lfsr_random(), 188);
    EXPECT_EQ(lfsr_random(), 376);
    lfsr_reset();
    EXPECT_EQ(lfsr_random(), 94);
}
