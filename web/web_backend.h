// The browser's backend: the page's canvas, the Web Audio API and the
// document's keys under the show loop, which the page drives a frame per
// animation frame. Built with emscripten only.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "output/screen.h"
#include "runtime/show.h"

struct WebOptions {
    std::int32_t scale = 1;  // whole-pixel enlargement, 1 to SCALE_MAX
    // 0: the browser's clock (performance.now, whole milliseconds), as the
    // player reads SDL_GetTicks. N > 0: the recorder's fixed clock, frame k at
    // k * 1000 / N ms, so that its frames equal sixbit-record --fps N.
    std::int32_t fixedFps = 0;
    bool sound = true;  // "-nosound" turns it off: no file read, no audio context
    // Each frame also prints "<demo time us> <hash>", the lines of
    // sixbit-record --hashes, so that whole runs can be compared.
    bool hashes = false;
};

class WebBackend final : public ShowBackend {
public:
    explicit WebBackend(const WebOptions& options);

    std::uint32_t ticks_ms() override;
    // Sizes Module.canvas to 640N x 400N and draws the border (gfx/border.chk).
    void open_video() override;
    // Reads sound/sound.raw and expands the whole track once, as the player's
    // callback would hand it out, into one looping Web Audio buffer.
    void open_audio() override;
    void start_audio() override;
    void stop_audio() override;
    // Draws the frame into the canvas's pixels and sends only its band.
    void present(const std::uint32_t* words, std::int32_t t) override;
    // Key presses of the document, one per poll: Escape INPUT_QUIT, Space
    // INPUT_SKIP, any other INPUT_NONE. None on the fixed clock.
    int poll_input() override;
    // On the fixed clock the time moves on by ms; the browser's clock cannot
    // be slept on, and the page never asks for pacing (its animation frames
    // pace the show).
    void sleep_ms(std::uint32_t ms) override;
    // Stops listening to keys, closes the audio context and tells the page
    // (Module.onShowClosed): what is printed from here on is the report or a
    // fatal error's line.
    void close() override;

    bool closed() const { return closed_; }
    std::int32_t last_time_us() const { return lastTimeUs_; }

    // Called by the document's keydown listener: queues a press.
    void key_pressed(int input);

private:
    // The canvas's pixels as the screen code's target.
    Target32 canvas();
    // Sends a rectangle of them to the page, made opaque first.
    void show(const ScreenRect& rect);

    WebOptions options_;
    std::vector<std::uint32_t> pixels_;  // the canvas, 640N x 400N, sized at open_video
    ScreenRect band_{};                  // the frame's part of it
    std::int64_t frames_ = 0;            // frames presented, for the fixed clock
    std::int64_t sleptMs_ = 0;
    std::int32_t lastTimeUs_ = 0;
    bool listening_ = false;
    bool closed_ = false;
    // Key presses not yet polled; when it is full, further presses are lost.
    std::array<int, 16> keys_{};
    std::size_t keyHead_ = 0, keyCount_ = 0;
};
