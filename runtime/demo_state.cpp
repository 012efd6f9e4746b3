#include "runtime/demo_state.h"

int soundDisabled = 0;
std::int32_t demo_time_us = 0;
