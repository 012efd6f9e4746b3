// Balls: a swarm of 3x3 saturating blobs falling towards a moving attractor.
// The particles live in one shared pool; an entry's state is its parameter
// record.
#pragma once
#include <array>
#include <cstdint>

#include "runtime/effect.h"

// Read-only parameter record of a timeline entry.
struct BallsParams {
    float ampX = 0;          // horizontal amplitude of the attractor's path, half-pixels
    float ampY = 0;          // vertical amplitude, pixel rows
    float freqX = 0;         // horizontal frequency, cycles per second
    float freqY = 0;         // vertical frequency, cycles per second
    float damping = 0;       // velocity factor per frame (1.0 = none)
    float forceScale = 0;    // divisor of the pull; larger is weaker
    std::int32_t count = 0;  // particles; clamped to BALLS_MAX
};

struct Ball {
    float x;   // half-pixel units: the picture column is x / 2
    float y;   // pixel rows
    float vx;  // half-pixels per frame
    float vy;  // rows per frame
    std::int32_t kind;  // sprite 0..3; any other value draws nothing
};

constexpr std::int32_t BALLS_MAX = 4096;

// Shared by every Balls entry; zero at start, re-laid by each init and kept
// unchanged after an entry ends.
extern std::array<Ball, BALLS_MAX> ballPool;

// The init lays out the pool; the state is the BallsParams record. The render
// makes one motion step per call and stamps the blobs into dst when it is
// truecolour. Nothing to release.
EffectInit balls_init;
EffectRender balls_render;
inline void balls_deinit(EffectState) {}
constexpr Effect BALLS{balls_init, balls_render, balls_deinit};
