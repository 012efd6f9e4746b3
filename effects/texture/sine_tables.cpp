// The two sine tables of the grid effects and their one-time build.
#include "effects/texture/sine_tables.h"

#include <cmath>

namespace {
std::array<float, SINE_TABLE_SIZE> sineTable{};
std::array<std::int32_t, SINE_TABLE_SIZE> sineTableInt{};
std::int32_t sineTablesBuilt = 0;

// 6.2831853 / 1024 in double: the turn is 2 pi rounded to seven decimals, and
// the entries beyond 1023 come from this formula too, not from copies.
constexpr double ANGLE_STEP = 0.00613592314453125;
}  // namespace

const std::array<float, SINE_TABLE_SIZE>& sine_table = sineTable;
const std::array<std::int32_t, SINE_TABLE_SIZE>& sine_table_int = sineTableInt;
const std::int32_t& sine_tables_built = sineTablesBuilt;

void build_sine_tables() {
    for (int i = 0; i < SINE_TABLE_SIZE; ++i) {
        const float s = static_cast<float>(std::sin(static_cast<double>(i) * ANGLE_STEP));
        sineTable[i] = s;
        sineTableInt[i] = static_cast<std::int32_t>(s * 256.0f);
    }
    sineTablesBuilt = 1;
}
