// The constants of the show loop that its backends and the programs read.
#pragma once
#include <cstdint>

// Results of poll_input. 57, not the key code of Space, is the skip.
constexpr int INPUT_NONE = 0;
constexpr int INPUT_QUIT = 1;
constexpr int INPUT_SKIP = 57;

// The loop ends once demo time is greater than this (at 185 s).
constexpr std::int32_t DEMO_LAST_US = 184999999;
constexpr std::int32_t SKIP_US = 1000000;
