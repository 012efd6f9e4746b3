// The fixed-clock backend: time advances by the frame, keys come from a list.
#include "output/memory_backend.h"

namespace {

Target16 target_of(MemoryBackend::Screen& screen) {
    return {screen.data(), MemoryBackend::WIDTH, MemoryBackend::HEIGHT, MemoryBackend::WIDTH * 2};
}

}  // namespace

// The screen is drawn whole by the border at open_video, and the border
// buffer filled whole by border_load: neither is zeroed beforehand (three
// quarters of a megabyte at start-up).
static_assert(MemoryBackend::WIDTH == 2 * BORDER_W && MemoryBackend::HEIGHT == 2 * BORDER_H,
              "the border at scale 1 covers the whole screen");
MemoryBackend::MemoryBackend(std::int32_t fps, std::span<const std::int32_t> skipAtMs, bool drawScreen)
    : fps_(fps), skips_(skipAtMs), screen_(drawScreen ? std::make_unique_for_overwrite<Screen>() : nullptr) {}

std::uint32_t MemoryBackend::ticks_ms() {
    return static_cast<std::uint32_t>(frames_ * 1000 / fps_ + sleptMs_);
}

void MemoryBackend::open_video() {
    if (!screen_) return;
    const auto border = std::make_unique_for_overwrite<std::array<std::uint8_t, BORDER_BYTES>>();
    border_load(*border);
    draw_border(target_of(*screen_), *border);
}

void MemoryBackend::present(const std::uint32_t* words, std::int32_t t) {
    if (screen_) draw_frame(target_of(*screen_), words);
    lastTimeUs_ = t;
    ++frames_;
}

int MemoryBackend::poll_input() {
    // After a frame, at most one press per poll: the earliest whose time has
    // come.
    if (frames_ > 0 && nextSkip_ < skips_.size() && std::int64_t{skips_[nextSkip_]} * 1000 <= lastTimeUs_) {
        ++nextSkip_;
        return INPUT_SKIP;
    }
    return INPUT_NONE;
}
