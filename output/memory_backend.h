// A backend without devices: a fixed clock, Space pressed at set demo times,
// and the screen (border and frame) drawn into memory as a 640x400 display
// would show it. The recorder plays the show on it, and the tests play
// theirs; nothing here needs SDL.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "output/screen.h"
#include "runtime/show.h"

class MemoryBackend : public ShowBackend {
public:
    static constexpr std::int32_t WIDTH = SCREEN_MIN_W;   // 640
    static constexpr std::int32_t HEIGHT = SCREEN_MIN_H;  // 400
    using Screen = std::array<std::uint16_t, std::size_t{WIDTH} * HEIGHT>;

    // Frame k is presented at k * 1000 / fps whole milliseconds of the clock,
    // plus whatever sleep_ms has slept. Space is pressed once for each demo
    // time of skipAtMs (ascending): by the first poll after a frame drawn at
    // or past it. With drawScreen the border file is read at open_video and
    // every frame is drawn into screen(); without it nothing is read or drawn.
    MemoryBackend(std::int32_t fps, std::span<const std::int32_t> skipAtMs, bool drawScreen);

    std::uint32_t ticks_ms() override;
    void open_video() override;
    void open_audio() override {}
    void start_audio() override {}
    void stop_audio() override {}
    void present(const std::uint32_t* words, std::int32_t t) override;
    int poll_input() override;
    void sleep_ms(std::uint32_t ms) override { sleptMs_ += ms; }
    void close() override {}

    // The 640x400 RGB565 screen as drawn so far (with drawScreen).
    const Screen& screen() const { return *screen_; }
    std::int64_t frames() const { return frames_; }

private:
    std::int32_t fps_;
    std::span<const std::int32_t> skips_;
    std::size_t nextSkip_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t sleptMs_ = 0;
    std::int32_t lastTimeUs_ = 0;
    std::unique_ptr<Screen> screen_;  // null without drawScreen
};
