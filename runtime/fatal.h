// The program's only error path and the allocator that never returns null.
#pragma once
#include <cstdint>

// Prints "Fatal Error: <message> at :<demo seconds>", runs the installed
// shutdown (sound paused, SDL quit) first, and ends the process with status 1.
[[noreturn]] void fatal_error(const char* message);

// malloc that ends the run with "Memory allocation error" instead of returning
// null. The memory is not cleared; release it with free.
void* checked_alloc(std::int32_t size);

// The bytes of a * b * c for checked_alloc, or the end of the run with
// "Memory allocation error" when a factor is negative or the product leaves
// the int32 range: a size is never computed wrapped.
std::int32_t alloc_size(std::int32_t a, std::int32_t b, std::int32_t c = 1);

// The demo time that fatal_error reports: microseconds since the timeline
// origin of the frame being drawn, 0 before the first frame. The show loop
// sets it at start-up and before each frame.
void fatal_set_demo_time(std::int32_t demoTimeUs);

// What fatal_error runs before it prints: the player pauses the sound and quits
// SDL, the recorder closes its files. Null runs nothing.
void fatal_set_shutdown(void (*shutdown)());
