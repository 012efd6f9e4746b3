// fatal_error and checked_alloc.
#include "runtime/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace {
void (*installedShutdown)() = nullptr;
std::int32_t demo_time_us = 0;  // of the frame being drawn
}  // namespace

void fatal_set_demo_time(std::int32_t demoTimeUs) { demo_time_us = demoTimeUs; }

void fatal_set_shutdown(void (*shutdown)()) { installedShutdown = shutdown; }

void fatal_error(const char* message) {
    if (installedShutdown) installedShutdown();
    std::printf("Fatal Error: %s at :%f\n", message,
                static_cast<float>(demo_time_us) / 1000000.0f);
    std::fflush(stdout);
    // A failure, never reported as success.
    std::exit(1);
}

std::int32_t alloc_size(std::int32_t a, std::int32_t b, std::int32_t c) {
    // Each partial product of two int32 values fits 64 bits; the first one
    // past the int32 range stops.
    if (a < 0 || b < 0 || c < 0) fatal_error("Memory allocation error");
    const std::int64_t ab = std::int64_t{a} * b;
    if (ab > INT32_MAX || ab * c > INT32_MAX) fatal_error("Memory allocation error");
    return static_cast<std::int32_t>(ab * c);
}

void* checked_alloc(std::int32_t size) {
    void* p = size < 0 ? nullptr : std::malloc(static_cast<std::size_t>(size));
    if (!p) fatal_error("Memory allocation error");
    return p;
}
