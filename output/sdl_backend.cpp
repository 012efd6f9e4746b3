// SDL's clock, keys and shutdown, and the screen and sound wired into the
// show loop's backend.
#include "output/sdl_backend.h"

#include <SDL.h>

#include "output/audio.h"
#include "runtime/demo_state.h"

int SdlBackend::poll_input() {
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return INPUT_NONE;
    // SDL turns SIGINT and SIGTERM into SDL_QUIT as well as a window's close.
    if (event.type == SDL_QUIT) return INPUT_QUIT;
    if (event.type != SDL_KEYDOWN) return INPUT_NONE;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE: return INPUT_QUIT;
        case SDLK_SPACE: return INPUT_SKIP;
        default: return INPUT_NONE;
    }
}

SdlBackend::SdlBackend(const VideoOptions& video, bool sound) : video_(video) { audio_set_disabled(!sound); }

std::uint32_t SdlBackend::ticks_ms() { return SDL_GetTicks(); }
void SdlBackend::open_video() { video_init(video_); }
void SdlBackend::open_audio() { audio_open(); }
void SdlBackend::start_audio() { audio_start(); }
void SdlBackend::stop_audio() { audio_stop(); }
void SdlBackend::present(const std::uint32_t* words, std::int32_t) { present_frame(words); }
void SdlBackend::sleep_ms(std::uint32_t ms) { SDL_Delay(ms); }
void SdlBackend::close() { SDL_Quit(); }
