// The timing table: every timed step books its microseconds into the rows
// whose key matches; the report prints the average per call.
#include "runtime/timing.h"

#include <array>
#include <cstdio>

#include "runtime/clock.h"

namespace {
std::array<TimingSlot, TIMING_ROWS> timingTable = {{
    {REFRESH_KEY, 0, 0, "Refresh"},
    {0, 0, 0, "Background zoom"},
    {0, 0, 0, "Twirl"},
    {0, 0, 0, "Adding with clamping"},
    {0, 0, 0, "Zoomrotator"},
    {0, 0, 0, "Crossfade Scrollers"},
    {0, 0, 0, "3D plane"},
}};
std::int32_t timingStartUs = 0;
}  // namespace

void timing_bind(TimingRow row, EffectRenderFn render) { timingTable[row].key = timing_key(render); }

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
        // 0 / 0 for a row that never ran prints as the C library formats NaN.
        const float average = (static_cast<float>(row.total) / 1000.0f) / static_cast<float>(row.count);
        std::printf("%s %fms\n", row.name, average);
    }
}

std::span<TimingSlot, TIMING_ROWS> timing_rows() { return timingTable; }

void timing_reset() {
    for (TimingSlot& row : timingTable) row.total = row.count = 0;
}
