// The three operations every effect provides, as the scheduler calls them,
// the state an entry's init hands to its render and deinit, and the record
// of the three operations that names an effect in the timeline.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "runtime/fatal.h"

struct Bitmap;

// What an effect's init returns and its render and deinit receive: always a
// pointer to a record, never a number. The record is the entry's parameter
// record, one the effect allocated in its init (and frees in its deinit), or
// STATE_READY's mark for an effect that keeps nothing. The empty state (a
// null record) means "not initialised yet". One pointer wide, as the
// timeline's entries hold it.
struct EffectState {
    const void* record = nullptr;

    template <class T>
    const T& as() const {
        return *static_cast<const T*>(record);
    }
    explicit constexpr operator bool() const { return record != nullptr; }
    friend constexpr bool operator==(EffectState, EffectState) = default;
};
static_assert(sizeof(EffectState) == sizeof(void*));

// The state of an effect that keeps nothing between its calls.
inline constexpr char STATE_READY_MARK = 0;
constexpr EffectState STATE_READY{&STATE_READY_MARK};

// Frees the record an effect's init allocated (with checked_alloc).
inline void free_state(EffectState state) { std::free(const_cast<void*>(state.record)); }

// (parameter record, src1, src2, duration us) -> state. No destination.
using EffectInit = EffectState(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t duration_us);
// (state, src1, src2, dst, elapsed us since the entry's start, duration us).
using EffectRender = void(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed_us,
                          std::int32_t duration_us);
using EffectDeinit = void(EffectState state);
using EffectInitFn = EffectInit*;
using EffectRenderFn = EffectRender*;
using EffectDeinitFn = EffectDeinit*;

// An effect as the timeline names it: its three operations. Each effect
// header exports one constexpr Effect named after the effect, built from the
// operations named after it with the endings _init, _render and _deinit
// (ADD_CLAMP from add_clamp_init, add_clamp_render and add_clamp_deinit); an
// operation with nothing to do is an inline one-liner beside the record.
struct Effect {
    EffectInitFn init;
    EffectRenderFn render;
    EffectDeinitFn deinit;
};

// The state of an effect that works from a copy of its Params record: the
// record as init received it and the duration (the render takes the duration
// from its own argument). The effect's init allocates it with
// record_copy_init, its deinit frees it with free_state.
template <class Params>
struct RecordCopy {
    Params params;
    std::int32_t duration_us;
};
template <class Params>
EffectState record_copy_init(const void* param, Bitmap*, Bitmap*, std::int32_t duration_us) {
    auto* copy = static_cast<RecordCopy<Params>*>(checked_alloc(sizeof(RecordCopy<Params>)));
    *copy = {*static_cast<const Params*>(param), duration_us};
    return {copy};
}
