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
    // The recorder's fixed clock the run starts on, frame k at k * 1000 / N
    // ms, so that its frames equal sixbit-record --fps N; follow_wall moves
    // it onto the browser's clock.
    std::int32_t fixedFps = 60;
    bool sound = true;  // "-nosound" turns it off: no file read, no audio context
    // Keys are listened to (Escape, Space); not for a still.
    bool keys = true;
    // Each frame also prints "<demo time us> <hash>", the lines of
    // sixbit-record --hashes, so that whole runs can be compared.
    bool hashes = false;
    // On the fixed clock every frame is drawn into the canvas, not only the
    // last of each of the page's steps (flush): what the page cost before it
    // drew only the frames it shows, for measuring.
    bool presentAll = false;
};

class WebBackend final : public ShowBackend {
public:
    explicit WebBackend(const WebOptions& options);

    // The fixed clock, or from follow_wall on the browser's (performance.now,
    // whole milliseconds), as the player reads SDL_GetTicks, standing still
    // while paused.
    std::uint32_t ticks_ms() override;
    // Sizes Module.canvas to 640N x 400N and draws the border (gfx/border.chk).
    void open_video() override;
    // Reads sound/sound.raw and expands the whole track once per page, as the
    // player's callback would hand it out, into one looping Web Audio buffer
    // that later runs of the page play again.
    void open_audio() override;
    // On the fixed clock the sound waits for follow_wall, which starts it at
    // the demo time reached; from there these pause and resume it.
    void start_audio() override;
    void stop_audio() override;
    // Draws the frame into the canvas's pixels and sends only its band; on
    // the fixed clock it only keeps the words for flush.
    void present(const std::uint32_t* words, std::int32_t t) override;
    // Key presses of the document, one per poll: Escape INPUT_QUIT, Space
    // INPUT_SKIP, any other INPUT_NONE. None on the fixed clock: presses wait
    // for the browser's clock.
    int poll_input() override;
    // On the fixed clock the time moves on by ms; the browser's clock cannot
    // be slept on, and the page never asks for pacing (its animation frames
    // pace the show).
    void sleep_ms(std::uint32_t ms) override;
    // Stops listening to keys, stops the sound (the page keeps its audio
    // context and track for the next run) and tells the page
    // (Module.onShowClosed): what is printed from here on is the report or a
    // fatal error's line.
    void close() override;

    bool closed() const { return closed_; }
    std::int32_t last_time_us() const { return lastTimeUs_; }

    // Draws the last frame presented on the fixed clock, if not yet drawn.
    void flush();
    // From the next reading on, the clock is the browser's, going on from the
    // fixed clock's time, and every frame is drawn; the sound starts at the
    // demo time of the last frame (unless paused).
    void follow_wall(bool paused);
    // Stops the clock and the sound, or starts both again.
    void pause(bool paused);
    // Takes an Escape waiting in the key queue, if there is one (the page
    // paused ends the show at once).
    bool take_quit();
    // The canvas at another scale: the border and the last frame drawn again.
    void rescale(std::int32_t scale);

    // Called by the document's keydown listener: queues a press.
    void key_pressed(int input);

private:
    // The canvas's pixels as the screen code's target.
    Target32 canvas();
    // Sizes the canvas's pixels and the page's canvas and draws the border.
    void open_canvas();
    // Draws words into the canvas's pixels and sends the frame's band.
    void draw(const std::uint32_t* words);
    // Sends a rectangle of them to the page, made opaque first.
    void show(const ScreenRect& rect);
    std::uint32_t wall_ms() const;

    WebOptions options_;
    std::vector<std::uint32_t> pixels_;  // the canvas, 640N x 400N, sized at open_video
    ScreenRect band_{};                  // the frame's part of it
    const std::uint32_t* lastWords_ = nullptr;  // the last frame presented (slot 196's pixels)
    bool pending_ = false;                      // ... and not yet drawn
    bool wall_ = false;                  // the browser's clock, from follow_wall
    bool paused_ = false;
    std::int64_t frames_ = 0;            // frames presented, for the fixed clock
    std::int64_t sleptMs_ = 0;
    std::uint32_t wallBase_ = 0;         // the ticks at wallStart_
    std::uint32_t wallStart_ = 0;        // the browser's ms at the last start or resume
    std::int32_t lastTimeUs_ = 0;
    bool audioOpen_ = false;
    bool listening_ = false;
    bool closed_ = false;
    // Key presses not yet polled; when it is full, further presses are lost.
    std::array<int, 16> keys_{};
    std::size_t keyHead_ = 0, keyCount_ = 0;
};
