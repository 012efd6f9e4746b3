// Float-to-integer conversion that gives the same result on every machine.
#pragma once
#include <cstdint>

// Truncates toward zero; values beyond the int32 range become the nearest
// limit and NaN becomes 0 (what a 32-bit ARM conversion does, and what x86
// does not do by itself).
template <class F>
constexpr std::int32_t trunc_i32(F v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<F>(2147483648.0)) return INT32_MAX;
    if (v <= static_cast<F>(-2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}
