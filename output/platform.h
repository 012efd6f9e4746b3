// The driver's clock, keys and shutdown on SDL 1.2.
#pragma once
#include <cstdint>

// SDL_GetTicks: milliseconds.
std::uint32_t platform_ticks();

// Takes at most one event from the queue: INPUT_QUIT for a press of Escape,
// INPUT_SKIP for a press of Space, INPUT_NONE for anything else or nothing.
int poll_input();

// SDL_Quit.
void platform_quit();
