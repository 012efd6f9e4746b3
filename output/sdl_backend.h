// The player's backend on SDL 1.2: SDL's millisecond clock and event queue,
// the screen of output/video.h and the sound device of output/audio.h.
#pragma once
#include <cstdint>

#include "output/video.h"
#include "runtime/show.h"

// Takes at most one event from the queue: INPUT_QUIT for a press of Escape
// and for SDL_QUIT (the window closed, SIGINT, SIGTERM) or a SIGHUP or
// SIGQUIT since the last poll, INPUT_SKIP for a
// press of Space, INPUT_NONE for anything else or nothing.
int poll_input();

class SdlBackend final : public ShowBackend {
public:
    SdlBackend(const VideoOptions& video, bool sound);

    std::uint32_t ticks_ms() override;
    void open_video() override;
    void open_audio() override;
    void start_audio() override;
    void stop_audio() override;
    void present(const std::uint32_t* words, std::int32_t t) override;
    int poll_input() override;
    void sleep_ms(std::uint32_t ms) override;
    void close() override;

private:
    VideoOptions video_;
};
