// The sine tables: lazy build by the grid effects' inits, the named values,
// and a rebuild that changes nothing.
#include "effects/texture/sine_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effects/texture/ripple.h"
#include "effects/texture/twirl.h"
#include "effects/texture/wave.h"

// Runs first in this executable, before anything has built the tables.
TEST(SineTables, BuiltByTheFirstGridInitOnly) {
    ASSERT_EQ(sine_tables_built, 0);
    EXPECT_EQ(sine_table[256], 0.0f);
    EXPECT_EQ(WAVE.init(nullptr, nullptr, nullptr, 0), STATE_READY);
    EXPECT_EQ(sine_tables_built, 1);
    EXPECT_EQ(sine_table[256], 1.0f);
    EXPECT_EQ(TWIRL.init(nullptr, nullptr, nullptr, 0), STATE_READY);
    EXPECT_EQ(RIPPLE.init(nullptr, nullptr, nullptr, 0), STATE_READY);
    EXPECT_EQ(sine_tables_built, 1);
}

TEST(SineTables, NamedValues) {
    build_sine_tables();
    EXPECT_EQ(sine_table[0], 0.0f);
    EXPECT_EQ(sine_table[256], 1.0f);
    EXPECT_EQ(sine_table[768], -1.0f);
    // The turn is 6.2831853, not 2 pi: half a turn and a full turn miss zero.
    EXPECT_NEAR(sine_table[512], 3.6e-9f, 0.1e-9f);
    EXPECT_NEAR(sine_table[1024], -7.2e-9f, 0.1e-9f);
    EXPECT_EQ(sine_table[1024], static_cast<float>(std::sin(1024 * (6.2831853 / 1024))));

    const struct {
        int i;
        std::int32_t value;
    } ints[] = {{0, 0}, {128, 181}, {256, 256}, {768, -256}, {1023, -1}, {1279, 255}, {1024, 0}};
    for (const auto& c : ints) EXPECT_EQ(sine_table_int[c.i], c.value) << "entry " << c.i;
    EXPECT_LT(sine_table[1279], 1.0f);
    for (int i = 0; i < SINE_TABLE_SIZE; ++i) {
        ASSERT_GE(sine_table_int[i], -256);
        ASSERT_LE(sine_table_int[i], 256);
    }
}

TEST(SineTables, RebuildChangesNothing) {
    build_sine_tables();
    const auto floats = sine_table;
    const auto ints = sine_table_int;
    build_sine_tables();
    EXPECT_EQ(std::memcmp(floats.data(), sine_table.data(), sizeof floats), 0);
    EXPECT_EQ(ints, sine_table_int);
    EXPECT_EQ(sine_tables_built, 1);
}
