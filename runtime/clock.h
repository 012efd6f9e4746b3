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

// later - earlier for two readings of the microsecond clock (or a reading and
// a span): the difference modulo 2^32, read as signed. The readings wrap every
// 71.6 minutes and may start anywhere, so a plain int32 subtraction overflows;
// this one is exact whenever the readings lie less than 2^31 us (35.8
// minutes) apart.
constexpr std::int32_t clock_diff_us(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}
