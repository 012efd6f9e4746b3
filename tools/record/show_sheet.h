// The show at a glance: the frame every few seconds of demo time, eight to a
// row, each with its time under it, in one PNG (--sheet).
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/record/capture.h"

class ShowSheet {
public:
    // Room for a frame every everyMs milliseconds of the whole show.
    explicit ShowSheet(std::int32_t everyMs);

    // Offered every frame drawn, at demo time t (microseconds): keeps the
    // frame in the next cell once t has reached that cell's time (the first
    // frame at or after 0, everyMs, 2 * everyMs, ...).
    void add(std::int32_t t, ScreenPixels screen);

    // Writes the cells filled so far as a PNG. Returns false when the encoder
    // or a write fails.
    bool write(std::FILE* out) const;

private:
    std::int32_t everyMs_;
    std::size_t most_;                  // cells in the whole show
    std::int64_t dueUs_ = 0;            // demo time of the next cell
    std::vector<std::int32_t> times_;   // demo time of each filled cell
    std::vector<std::uint16_t> cells_;  // RGB565, the filled cells one after another
};
