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
    const char* name;    // label in the report; null for a row nobody bound
};

// The rows of the table, in report order. Which step each row times and what
// it is called is the show's to say: its script binds them before the first
// frame.
constexpr int TIMING_ROWS = 7;
// Gives row (0 .. TIMING_ROWS - 1) its key and its label; a null label
// leaves the row out of the report.
void timing_bind(int row, TimingKey key, const char* name);

void timing_start();
void timing_stop(TimingKey key);
void timing_report();

// The table itself, for the tests and the recorder.
std::span<TimingSlot, TIMING_ROWS> timing_rows();
// Zeroes every total and count: for the tests, and after the recorder plays
// the loop once without drawing to plan its frames.
void timing_reset();
