// SDL's clock, keys and shutdown, and the screen and sound wired into the
// show loop's backend.
#include "output/sdl_backend.h"

#include <SDL.h>

#include <signal.h>

#include "output/audio.h"
#include "output/sdl_x11.h"
#include "runtime/demo_state.h"

namespace {

// SIGHUP (the terminal gone) and SIGQUIT end the show as SIGINT and SIGTERM
// do, which SDL turns into SDL_QUIT: at the next poll, with the report.
volatile sig_atomic_t hungUp = 0;

void on_hangup(int) { hungUp = 1; }

void end_show_on(int sig) {
    struct sigaction old {};
    // A signal the caller's parent ignored (nohup) stays ignored.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = on_hangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

}  // namespace

int SdlBackend::poll_input() {
    SDL_Event event;
    const bool got = SDL_PollEvent(&event);
    x11_check_errors();  // read with the events
    if (hungUp) return INPUT_QUIT;
    if (!got) return INPUT_NONE;
    // SDL turns SIGINT and SIGTERM into SDL_QUIT as well as a window's close.
    if (event.type == SDL_QUIT) return INPUT_QUIT;
    if (event.type != SDL_KEYDOWN) return INPUT_NONE;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE: return INPUT_QUIT;
        case SDLK_SPACE: return INPUT_SKIP;
        default: return INPUT_NONE;
    }
}

SdlBackend::SdlBackend(const VideoOptions& video, bool sound) : video_(video) {
    audio_set_disabled(!sound);
    end_show_on(SIGHUP);
    end_show_on(SIGQUIT);
}

std::uint32_t SdlBackend::ticks_ms() { return SDL_GetTicks(); }
void SdlBackend::open_video() {
    x11_guard_connection(false);
    video_init(video_);
    x11_guard_connection(true);
}
void SdlBackend::open_audio() { audio_open(); }
void SdlBackend::start_audio() { audio_start(); }
void SdlBackend::stop_audio() { audio_stop(); }
void SdlBackend::present(const std::uint32_t* words, std::int32_t) { present_frame(words); }
void SdlBackend::sleep_ms(std::uint32_t ms) { SDL_Delay(ms); }
void SdlBackend::close() {
    // With the X server gone, only what does not need it.
    if (x11_connection_lost()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
        return;
    }
    SDL_Quit();
}
