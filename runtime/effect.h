// The three operations every effect provides, as the scheduler calls them.
#pragma once
#include <cstdint>

struct Bitmap;

// What an effect's init returns and its render and deinit receive: a pointer
// to memory the effect owns, its parameter record, or STATE_READY. 0 means
// "not initialised yet".
using EffectState = std::uintptr_t;
constexpr EffectState STATE_READY = 1;

// (parameter record, src1, src2, duration us) -> state. No destination.
using EffectInitFn = EffectState (*)(const void* param, Bitmap* src1, Bitmap* src2,
                                     std::int32_t durationUs);
// (state, src1, src2, dst, elapsed us since the entry's start, duration us).
using EffectRenderFn = void (*)(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                                std::int32_t elapsedUs, std::int32_t durationUs);
using EffectDeinitFn = void (*)(EffectState state);

// The state that carries an effect's parameter record unchanged.
inline EffectState state_from(const void* record) {
    return reinterpret_cast<EffectState>(record);
}
template <class T>
inline T* state_as(EffectState state) {
    return reinterpret_cast<T*>(state);
}
