// The clock behind clock_us: the installed tick source and the ticks it read
// at clock_start; microseconds are the ticks since then, times 1000, wrapping
// with the 32-bit tick count.
#include "runtime/clock.h"

namespace {
std::uint32_t no_ticks() { return 0; }
TickSource source = no_ticks;
std::uint32_t startTicks = 0;
}  // namespace

void clock_set_source(TickSource ticks_ms) { source = ticks_ms ? ticks_ms : no_ticks; }

void clock_start() { startTicks = source(); }

std::int32_t clock_us() {
    // Unsigned subtraction survives a tick wrap: from 0xffffffff to 1 is 2 ticks, giving 2000.
    return static_cast<std::int32_t>((source() - startTicks) * 1000u);
}
