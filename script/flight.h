// The flight over fire, seen: the timeline's 3D plane draws its camera
// flight into a work bitmap that no entry shows; this scene plays the same
// timeline and adds that bitmap onto the screen while the plane's entries
// run. Without it (TIMELINE_SCENE) every frame is the timeline's own.
#pragma once
#include <cstdint>

#include "runtime/show.h"

struct Bitmap;

// The span of the plane's entries in the installed trackList, from the
// first one's start to the last one's end (us); both 0 when it has none.
struct FlightSpan {
    std::int32_t fromUs, toUs;
    std::int32_t view;  // the slot the plane draws into
};
FlightSpan flight_span();

// The level (0..256) at which the flight shows at demo time t: rising over
// the first second of the span, falling over the last, 0 outside.
std::int32_t flight_level(const FlightSpan& span, std::int32_t t);

// Adds the plane's CLUT picture onto the truecolour screen at `level`
// (0..256), through its working palette scaled by the level; pixels the
// plane left at 0 (nothing drawn) add nothing.
void flight_add(const Bitmap& view, Bitmap& screen, std::int32_t level);

// The timeline as TIMELINE_SCENE plays it, and the flight added after each
// walk.
extern const ShowScene FLIGHT_SCENE;
