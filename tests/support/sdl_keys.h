// Key presses put into SDL's event queue, as the driver's poll would see them
// from the keyboard.
#pragma once
#include <SDL.h>

inline void push_key(SDLKey key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
