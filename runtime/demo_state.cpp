/*
 * Defines the global demo time in microseconds, which demo_main sets each frame before
 * walk_timeline.
 */
#include "runtime/demo_state.h"

std::int32_t demo_time_us = 0;
