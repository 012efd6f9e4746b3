// The demo clock: millisecond ticks of an installed source, as microseconds.
#pragma once
#include <cstdint>

// A millisecond tick counter: SDL_GetTicks in the player, a steady clock or a
// fixed step in the recorder and the tests.
using TickSource = std::uint32_t (*)();
void clock_set_source(TickSource ticks_ms);

// Reads the source once and keeps the value as the reference of clock_us.
void clock_start();

// (ticks - startTicks) * 1000 in wrapping 32-bit arithmetic, read as signed:
// microseconds with millisecond resolution. Only differences are meaningful.
std::int32_t clock_us();
