// "Zoomrotator": a 128x128 picture, wrapped both ways, rotated and scaled over
// the whole destination, angle and scale swinging on cosines over the entry.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

// The destination may be at most this many pixels wide and tall (the size of
// the per-frame column and row tables).
constexpr std::int32_t ROTZOOMER_MAX_SIZE = 160;

struct RotzoomerParams {
    float scaleBase = 0;    // texels
    float scaleSwing = 0;   // texels
    float scaleCycles = 0;  // swings over the entry
    float angleBase = 0;    // degrees
    float angleSwing = 0;   // degrees
    float angleCycles = 0;  // swings over the entry
};

// The state is a copy of the record and the duration (RecordCopy). src1: 128
// wide, CLUT or truecolour; dst: truecolour, or CLUT for a CLUT source; src2
// unused. Timed as "Zoomrotator".
using RotzoomerState = RecordCopy<RotzoomerParams>;
EffectRender rotzoomer_render;
inline EffectState rotzoomer_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t duration_us) {
    return record_copy_init<RotzoomerParams>(param, src1, src2, duration_us);
}
inline void rotzoomer_deinit(EffectState state) { free_state(state); }
constexpr Effect ROTZOOMER{rotzoomer_init, rotzoomer_render, rotzoomer_deinit};
