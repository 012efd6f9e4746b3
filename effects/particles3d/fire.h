// The fire texture of the 3D plane and the rain effect: random bytes, eight
// moving sparks and a smoothing pass that makes a CLUT picture drift upward
// and die away. Also the truecolour twin of the smoothing pass.
#pragma once
#include <array>
#include <cstdint>

#include "runtime/effect.h"

// A spark's position is the byte index (col + rowBase) & 0xFFFF.
struct Spark {
    std::int32_t life;     // frames until new steps; counted down before drawing
    std::int32_t col;      // horizontal part of the position
    std::int32_t rowBase;  // vertical part, already times the row length
    std::int32_t colStep;  // added to col each frame
    std::int32_t rowStep;  // added to rowBase each frame (rows times row length)
};

constexpr std::int32_t SPARK_COUNT = 8;

// Shared by the fire texture and rain: whichever laid them out last owns them.
extern std::array<Spark, SPARK_COUNT> sparks;

// The generators of the fire's noise (lfsrPlaneA, lfsrPlaneB, stepped by
// fire_update) and of the rain's (lfsrRainA, lfsrRainB, stepped by
// rain_render), here with their start values. Each pair is stepped only by
// its own user; a second entry continues where the first left off.
struct NoiseGenerators {
    std::int32_t lfsrPlaneA = 7;
    std::int32_t lfsrPlaneB = 76;
    std::int32_t lfsrRainA = 6;
    std::int32_t lfsrRainB = 47;
};
// For the tests: the generators as they stand, and a start from the given
// values, which the programs never call.
NoiseGenerators fire_generators();
void fire_reset_generators(const NoiseGenerators& start = {});

// Lays out the sparks for 256-byte rows (40 calls of lfsr_random).
void fire_init_sparks();
// Noise, sparks and smoothing of a 256x256 CLUT texture, in place. The caller
// checks the size.
void fire_update(Bitmap* texture);

// Each pixel of rows 1..h-2 becomes the mean of (x-1,y), (x,y), (x,y+1) and
// (x+1,y+1); rows 0 and h-1 become 0. src and dst may be the same array.
void smooth8(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height);
// The same on 18-bit words with the 2x2 box of columns x-1, x in rows y, y+1.
void smooth18(const std::uint32_t* src, std::uint32_t* dst, std::int32_t width,
              std::int32_t height);

// Rain: animates the CLUT picture src1 in place and adds it through its
// palette onto the truecolour dst. The init halves src1's palette, lays out
// the sparks and returns STATE_READY; nothing to release.
EffectInit rain_init;
EffectRender rain_render;
inline void rain_deinit(EffectState) {}
constexpr Effect RAIN{rain_init, rain_render, rain_deinit};
