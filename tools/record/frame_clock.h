// The recorder's fixed clock: frame k is drawn at demo time k/fps in whole
// milliseconds, moved on by a second for each Space press exactly as the
// player's loop moves its timeline origin.
#pragma once
#include <cstdint>
#include <span>

#include "runtime/demo_state.h"

class FrameClock {
public:
    // skipsMs: demo times of the presses, ascending.
    FrameClock(std::int32_t fps, std::span<const std::int32_t> skipsMs) : fps_(fps), skips_(skipsMs) {}

    // Demo time of frame k, in microseconds (a multiple of 1000). Called once
    // per frame, k = 0, 1, 2, ...: a press seen after one frame moves the
    // clock from the second frame after it on, since the player takes the
    // frame's time before it applies the skip of the previous poll.
    std::int32_t frame_time(std::int64_t k) {
        const std::int64_t ms = k * 1000 / fps_;
        const auto t = static_cast<std::int32_t>(ms * 1000 + offsetUs_);
        if (pending_) {
            offsetUs_ += SKIP_US;
            pending_ = false;
        }
        return t;
    }

    // The poll at the end of a frame drawn at t: at most one press per frame,
    // the earliest whose time has come.
    void poll(std::int32_t t) {
        if (next_ < skips_.size() && std::int64_t{skips_[next_]} * 1000 <= t) {
            pending_ = true;
            ++next_;
        }
    }

private:
    std::int32_t fps_;
    std::span<const std::int32_t> skips_;
    std::size_t next_ = 0;
    std::int64_t offsetUs_ = 0;
    bool pending_ = false;
};
