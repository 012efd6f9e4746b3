// "Zoomrotator": a 128x128 picture, wrapped both ways, rotated and scaled over
// the whole destination, angle and scale swinging on cosines over the entry.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

struct Bitmap;

// The destination may be at most this many pixels wide and tall (the size of
// the per-frame column and row tables).
constexpr std::int32_t ROTZOOMER_MAX_SIZE = 160;

struct RotzoomerParams {
    float scaleBase;    // texels
    float scaleSwing;   // texels
    float scaleCycles;  // swings over the entry
    float angleBase;    // degrees
    float angleSwing;   // degrees
    float angleCycles;  // swings over the entry
};

struct RotzoomerState {
    float scaleBase;
    float scaleSwing;
    float scaleCycles;
    float angleBase;
    float angleSwing;
    float angleCycles;
    std::int32_t duration_us;  // what init received; render uses its own argument
};

// param: a RotzoomerParams. src1: 128 wide, CLUT or truecolour; dst: truecolour,
// or CLUT for a CLUT source; src2 unused.
EffectState rotzoomer_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void rotzoomer_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void rotzoomer_deinit(EffectState state);
