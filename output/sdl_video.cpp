// Minimal screen until the real output lands: a 640x400 16-bit mode.
#include <SDL.h>

#include "output/video.h"

namespace {
SDL_Surface* screen = nullptr;
}

void video_init() {
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    screen = SDL_SetVideoMode(640, 400, 16, SDL_FULLSCREEN);
    SDL_ShowCursor(SDL_DISABLE);
}

void present_frame(const std::uint32_t*) {
    if (screen) SDL_Flip(screen);
}
