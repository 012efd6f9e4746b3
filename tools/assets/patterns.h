// Square pictures that tile seamlessly at their size: plasmas, noise fields,
// cells, tubes, tiles and more, each family with its own colour schemes. The
// backdrops and textures of the demo come from here.
#pragma once
#include <cstdint>

#include "tools/assets/canvas.h"

namespace gen {

enum class Family {
    Plasma,     // sums of sines, on a colour cycle
    Clouds,     // lit fractal noise
    Marble,     // veins of turbulence
    Grain,      // wood-like bands bent by noise
    Cobbles,    // cells raised into lit domes
    Crackle,    // glowing cracks between cells
    Stained,    // cells of four colours with dark leading
    Rings,      // interference of circles around three centres
    Tubes,      // random quarter-circle pipes
    Tiles,      // bevelled square tiles
    Weave,      // two-coloured threads over and under
    Nebula,     // clouds of gas and stars
    Kaleido,    // eightfold mirrored turbulence
    Checker,    // a checkerboard bent by sines
    Scales,     // overlapping round scales
    Honeycomb,  // bevelled hexagonal cells
    Bricks,     // a lit brick wall
    Swirl,      // stripes twisted round the centre
    Diamonds,   // nested diamonds on a colour cycle
    Flow,       // noise warped by noise
};

struct PatternRecipe {
    Family family;
    std::uint32_t seed;
    int colour;  // picks the ramp, cycle or colour set of the family
};

// A size x size picture (size a multiple of 32).
Picture make_pattern(const PatternRecipe& recipe, std::int32_t size);

}  // namespace gen
