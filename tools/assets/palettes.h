// The colour schemes of the generated pictures: ramps that run from dark to
// bright (for heights and intensities) and cycles whose last entry meets the
// first (for patterns whose values wrap around).
#pragma once
#include <cstdint>

#include "tools/assets/canvas.h"

namespace gen {

constexpr int RAMP_COUNT = 20;
constexpr int CYCLE_COUNT = 10;

// Dark to bright; i is taken modulo RAMP_COUNT.
Palette ramp(int i);
// Seamless colour cycles; i is taken modulo CYCLE_COUNT.
Palette cycle(int i);

// Named ramps used by more than one picture family.
enum RampName : int {
    RAMP_FIRE = 0,
    RAMP_ICE,
    RAMP_TOXIC,
    RAMP_SUNSET,
    RAMP_OCEAN,
    RAMP_GOLD,
    RAMP_PURPLE,
    RAMP_COPPER,
    RAMP_EMERALD,
    RAMP_MARBLE,
    RAMP_WOOD,
    RAMP_BLOOD,
    RAMP_STEEL,
    RAMP_ELECTRIC,
    RAMP_AMBER,
    RAMP_ROSE,
    RAMP_NIGHT,
    RAMP_LAVA,
    RAMP_MINT,
    RAMP_SAND,
};

// A palette of `parts` equal ramps (256 / parts entries each), ramp k running
// from black through colours[k] to a pale tint of it: for pictures whose
// regions each have their own colour.
Palette multi_ramp(const Rgb* colours, int parts);

}  // namespace gen
