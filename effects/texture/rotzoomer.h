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

struct RotzoomerState {
    float scaleBase;
    float scaleSwing;
    float scaleCycles;
    float angleBase;
    float angleSwing;
    float angleCycles;
    std::int32_t duration_us;  // what init received; render uses its own argument
};

// The init copies the RotzoomerParams record into a RotzoomerState, which
// the deinit frees. src1: 128 wide, CLUT or truecolour; dst: truecolour, or
// CLUT for a CLUT source; src2 unused. Timed as "Zoomrotator".
EffectInit rotzoomer_init;
EffectRender rotzoomer_render;
EffectDeinit rotzoomer_deinit;
constexpr Effect ROTZOOMER{rotzoomer_init, rotzoomer_render, rotzoomer_deinit};
