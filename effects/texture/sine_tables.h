// Sine and integer sine of a 1024-unit turn, shared by the grid effects.
// Built once, lazily, by the first grid-effect init; read-only afterwards.
#pragma once
#include <array>
#include <cstdint>

// 1024 entries per turn plus a quarter turn more, so that the cosine of angle
// n (0..1023) is entry n + 256.
constexpr int SINE_TABLE_SIZE = 1280;

// sine_table[i] = sin(i * 6.2831853 / 1024) as float32; zero until built.
extern const std::array<float, SINE_TABLE_SIZE>& sine_table;
// sine_table_int[i] = trunc(sine_table[i] * 256), -256..256; zero until built.
extern const std::array<std::int32_t, SINE_TABLE_SIZE>& sine_table_int;
// 0 until build_sine_tables has run, then 1.
extern const std::int32_t& sine_tables_built;

// Fills both tables and sets sine_tables_built.
void build_sine_tables();
