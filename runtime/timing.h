// Where the frame time goes: per-step totals in a fixed table, and the report.
#pragma once
#include <cstdint>
#include <span>

#include "runtime/effect.h"

// A row's key: an effect's render operation, or REFRESH_KEY (no function) for
// the presentation.
using TimingKey = std::uintptr_t;
constexpr TimingKey REFRESH_KEY = 1;

inline TimingKey timing_key(EffectRenderFn render) {
    return reinterpret_cast<TimingKey>(render);
}

struct TimingSlot {
    TimingKey key;
    std::int64_t total;  // accumulated microseconds: a long run passes 2^31
    std::int32_t count;  // measurements
    const char* name;    // label in the report
};

// Rows in report order: "Refresh", then the six effects ("Background zoom",
// "Twirl", "Adding with clamping", "Zoomrotator", "Crossfade Scrollers",
// "3D plane"), whose keys the timeline binds with timing_bind.
constexpr int TIMING_ROWS = 7;
enum TimingRow {
    ROW_REFRESH,
    ROW_BACKGROUND_ZOOM,
    ROW_TWIRL,
    ROW_ADD_CLAMP,
    ROW_ZOOMROTATOR,
    ROW_CROSSFADE_SCROLLERS,
    ROW_PLANE,
};
void timing_bind(TimingRow row, EffectRenderFn render);

void timing_start();
void timing_stop(TimingKey key);
void timing_report();

// The table itself, for the tests and the recorder.
std::span<TimingSlot, TIMING_ROWS> timing_rows();
// Zeroes every total and count: for the tests, and after the recorder plays
// the loop once without drawing to plan its frames.
void timing_reset();
