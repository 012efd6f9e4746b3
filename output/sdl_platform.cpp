/*
 * Wraps SDL's millisecond clock, key presses and shutdown in plain functions.
 */
#include "output/platform.h"

#include <SDL.h>

#include "runtime/demo_state.h"

std::uint32_t platform_ticks() { return SDL_GetTicks(); }

int poll_input() {
    SDL_Event event;
    // Each call takes at most one event off the queue, even when returning INPUT_NONE.
    if (!SDL_PollEvent(&event) || event.type != SDL_KEYDOWN) return INPUT_NONE;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE: return INPUT_QUIT;
        case SDLK_SPACE: return INPUT_SKIP;
        default: return INPUT_NONE;
    }
}

void platform_quit() { SDL_Quit(); }
