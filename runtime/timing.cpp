// The timing table: every timed step books its microseconds into the rows
// whose key matches; the report prints the average per call.
#include "runtime/timing.h"

#include <array>
#include <cstdio>

#include "runtime/clock.h"

namespace {
std::array<TimingSlot, TIMING_ROWS> timingTable{};
std::int32_t timingStartUs = 0;
}  // namespace

void timing_bind(int row, TimingKey key, const char* name) { timingTable[row] = {key, 0, 0, name}; }

void timing_start() { timingStartUs = clock_us(); }

void timing_stop(TimingKey key) {
    const std::int32_t d = clock_diff_us(clock_us(), timingStartUs);
    for (TimingSlot& row : timingTable) {
        if (row.key == key) {
            row.count += 1;
            row.total += d;
        }
    }
}

void timing_report() {
    std::puts("Timing results (average):");
    for (const TimingSlot& row : timingTable) {
        if (!row.name) continue;
        // 0 / 0 for a row that never ran prints as the C library formats NaN.
        const float average = (static_cast<float>(row.total) / 1000.0f) / static_cast<float>(row.count);
        std::printf("%s %fms\n", row.name, average);
    }
}

std::span<TimingSlot, TIMING_ROWS> timing_rows() { return timingTable; }

void timing_reset() {
    for (TimingSlot& row : timingTable) row.total = row.count = 0;
}
