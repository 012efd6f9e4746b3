// The ramp and cycle tables. Channels are 6-bit (0..63).
#include "tools/assets/palettes.h"

#include "tools/assets/gen_math.h"

namespace gen {

Palette ramp(int i) {
    switch (wrap(i, RAMP_COUNT)) {
        case RAMP_FIRE: return gradient({{0, 0, 0, 0}, {60, 30, 0, 2}, {110, 63, 14, 0}, {170, 63, 46, 0}, {220, 63, 63, 30}, {255, 63, 63, 63}});
        case RAMP_ICE: return gradient({{0, 0, 0, 8}, {80, 0, 14, 38}, {160, 14, 42, 63}, {220, 46, 60, 63}, {255, 63, 63, 63}});
        case RAMP_TOXIC: return gradient({{0, 0, 3, 0}, {90, 6, 30, 0}, {170, 38, 63, 6}, {230, 56, 63, 40}, {255, 63, 63, 63}});
        case RAMP_SUNSET: return gradient({{0, 6, 0, 20}, {70, 36, 0, 42}, {140, 63, 18, 18}, {200, 63, 46, 6}, {255, 63, 63, 42}});
        case RAMP_OCEAN: return gradient({{0, 0, 2, 10}, {100, 0, 18, 36}, {180, 0, 42, 50}, {230, 30, 63, 60}, {255, 60, 63, 63}});
        case RAMP_GOLD: return gradient({{0, 5, 2, 0}, {80, 30, 15, 0}, {160, 56, 40, 6}, {220, 63, 58, 30}, {255, 63, 63, 56}});
        case RAMP_PURPLE: return gradient({{0, 4, 0, 8}, {96, 28, 4, 44}, {176, 50, 24, 63}, {232, 60, 50, 63}, {255, 63, 63, 63}});
        case RAMP_COPPER: return gradient({{0, 3, 1, 0}, {100, 36, 12, 3}, {170, 58, 30, 14}, {230, 63, 52, 40}, {255, 63, 63, 60}});
        case RAMP_EMERALD: return gradient({{0, 0, 5, 3}, {100, 0, 30, 16}, {180, 14, 56, 34}, {255, 52, 63, 56}});
        case RAMP_MARBLE: return gradient({{0, 8, 6, 12}, {110, 36, 34, 42}, {190, 54, 52, 58}, {235, 63, 63, 63}, {255, 58, 56, 63}});
        case RAMP_WOOD: return gradient({{0, 12, 4, 1}, {120, 34, 16, 5}, {200, 48, 28, 10}, {255, 60, 42, 20}});
        case RAMP_BLOOD: return gradient({{0, 0, 0, 0}, {120, 38, 0, 6}, {200, 63, 8, 18}, {255, 63, 48, 48}});
        case RAMP_STEEL: return gradient({{0, 2, 3, 6}, {100, 18, 22, 30}, {190, 40, 46, 54}, {255, 63, 63, 63}});
        case RAMP_ELECTRIC: return gradient({{0, 0, 0, 4}, {90, 4, 6, 44}, {170, 10, 40, 63}, {225, 40, 63, 63}, {255, 63, 63, 63}});
        case RAMP_AMBER: return gradient({{0, 4, 1, 0}, {110, 40, 16, 0}, {190, 63, 40, 0}, {255, 63, 60, 36}});
        case RAMP_ROSE: return gradient({{0, 6, 0, 4}, {100, 40, 4, 24}, {180, 63, 26, 44}, {255, 63, 58, 63}});
        case RAMP_NIGHT: return gradient({{0, 0, 0, 2}, {110, 6, 4, 26}, {190, 26, 12, 48}, {240, 54, 44, 63}, {255, 63, 63, 63}});
        case RAMP_LAVA: return gradient({{0, 2, 0, 0}, {90, 30, 2, 0}, {150, 63, 20, 0}, {200, 63, 50, 10}, {255, 63, 63, 50}});
        case RAMP_MINT: return gradient({{0, 0, 4, 6}, {100, 4, 32, 30}, {180, 24, 58, 46}, {255, 58, 63, 60}});
        // Wrapping leaves 0..19, so only RAMP_SAND gets here. A new ramp needs its own case as
        // well as a larger RAMP_COUNT, or it would come out as sand.
        default: return gradient({{0, 8, 5, 2}, {110, 36, 26, 12}, {200, 56, 46, 26}, {255, 63, 60, 46}});  // sand
    }
}

// Each list ends at 255 with the colour it starts with at 0, so a pattern value that runs past 255
// and wraps to 0 shows no step. Keep the two stops equal when changing a cycle.
Palette cycle(int i) {
    switch (wrap(i, CYCLE_COUNT)) {
        case 0: return gradient({{0, 63, 0, 0}, {43, 63, 63, 0}, {85, 0, 63, 0}, {128, 0, 63, 63}, {170, 0, 0, 63}, {213, 63, 0, 63}, {255, 63, 0, 0}});
        case 1: return gradient({{0, 4, 0, 16}, {64, 40, 0, 50}, {128, 63, 40, 20}, {192, 20, 50, 63}, {255, 4, 0, 16}});
        case 2: return gradient({{0, 0, 0, 0}, {64, 0, 30, 63}, {128, 63, 63, 63}, {192, 63, 20, 40}, {255, 0, 0, 0}});
        case 3: return gradient({{0, 10, 0, 0}, {64, 63, 20, 0}, {128, 63, 63, 30}, {192, 20, 40, 0}, {255, 10, 0, 0}});
        case 4: return gradient({{0, 0, 10, 20}, {64, 0, 50, 40}, {128, 50, 63, 20}, {192, 10, 20, 50}, {255, 0, 10, 20}});
        case 5: return gradient({{0, 63, 30, 50}, {85, 20, 50, 63}, {170, 63, 63, 40}, {255, 63, 30, 50}});
        case 6: return gradient({{0, 0, 0, 0}, {50, 50, 0, 20}, {100, 63, 50, 0}, {150, 0, 40, 63}, {200, 30, 0, 40}, {255, 0, 0, 0}});
        case 7: return gradient({{0, 20, 8, 0}, {64, 56, 40, 10}, {128, 63, 63, 56}, {192, 30, 40, 56}, {255, 20, 8, 0}});
        case 8: return gradient({{0, 0, 20, 0}, {64, 30, 63, 10}, {128, 0, 30, 40}, {192, 40, 10, 50}, {255, 0, 20, 0}});
        default: return gradient({{0, 8, 0, 30}, {64, 63, 0, 40}, {128, 63, 50, 0}, {192, 0, 63, 50}, {255, 8, 0, 30}});
    }
}

// Expects parts in 1..256 and at least that many colours. Pixels must be packed with the same 256
// / parts spacing, as shade_regions in patterns.cpp does.
Palette multi_ramp(const Rgb* colours, int parts) {
    Palette p{};
    const int span = 256 / parts;
    for (int k = 0; k < parts; ++k) {
        const Rgb c = colours[k];
        const int lo = k * span;
        // The last block runs to 255 to take up the remainder of the division: with 3 parts the
        // span is 85 and the blocks are 0..84, 85..169 and 170..255.
        const int hi = (k == parts - 1) ? 255 : lo + span - 1;
        // The start is a tenth of the colour and the end is one part colour to two parts white.
        // For {20, 56, 20} that gives {2, 5, 2} and {48, 60, 48}, so regions stay distinguishable
        // even in shadow and highlight.
        gradient_into(p, lo, hi,
                      {{0, c.r / 10, c.g / 10, c.b / 10},
                       {170, c.r, c.g, c.b},
                       {255, (c.r + 63 * 2) / 3, (c.g + 63 * 2) / 3, (c.b + 63 * 2) / 3}});
    }
    return p;
}

}  // namespace gen
