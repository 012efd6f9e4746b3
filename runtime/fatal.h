// The program's only error path and the allocator that never returns null.
#pragma once
#include <cstdint>

// Prints "Fatal Error: <message> at :<demo seconds>", runs the installed
// shutdown (sound paused, SDL quit) first, and ends the process with status 1.
[[noreturn]] void fatal_error(const char* message);

// malloc that ends the run with "Memory allocation error" instead of returning
// null. The memory is not cleared; release it with free.
void* checked_alloc(std::int32_t size);

// What fatal_error runs before it prints: the player pauses the sound and quits
// SDL, the recorder closes its files. Null runs nothing.
void fatal_set_shutdown(void (*shutdown)());
