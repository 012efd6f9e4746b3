// Float-to-integer conversion that gives the same result on every machine.
#pragma once
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Truncates toward zero; values beyond the int32 range become the nearest
// limit and NaN becomes 0 (what a 32-bit ARM conversion does, and what x86
// does not do by itself).
template <class F>
constexpr std::int32_t trunc_i32(F v) {
#if defined(__SSE2__)
    // x86's own conversion truncates every value in range and gives INT32_MIN
    // for the rest and for NaN: only that one result needs the checks below,
    // which otherwise cost every conversion three compares.
    if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>) {
        if (!std::is_constant_evaluated()) {
            std::int32_t r;
            if constexpr (std::is_same_v<F, float>) {
                r = _mm_cvttss_si32(_mm_set_ss(v));
            } else {
                r = _mm_cvttsd_si32(_mm_set_sd(v));
            }
            if (r != INT32_MIN) [[likely]] return r;
        }
    }
#endif
    if (!(v == v)) return 0;
    if (v >= static_cast<F>(2147483648.0)) return INT32_MAX;
    if (v <= static_cast<F>(-2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}
