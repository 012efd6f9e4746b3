// The notation the timeline files are written in: times in milliseconds,
// effects by name, pictures by file name, one row per entry. Shared by the
// track files of script/ and by their tests; nothing else includes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "bitmap/assets.h"
#include "bitmap/slots.h"
#include "effects/compositing/blur.h"
#include "effects/compositing/copycon.h"
#include "effects/compositing/copytrans.h"
#include "effects/compositing/copyxfade.h"
#include "effects/compositing/frame_arith.h"
#include "effects/compositing/paladjust.h"
#include "effects/compositing/utility.h"
#include "effects/particles3d/balls.h"
#include "effects/particles3d/plane.h"
#include "effects/texture/background_zoom.h"
#include "effects/texture/ripple.h"
#include "effects/texture/rotzoomer.h"
#include "effects/texture/twirl.h"
#include "effects/texture/wave.h"
#include "runtime/scheduler.h"

namespace score {

// 4'994_ms is 4994000 microseconds, exactly; a time whose microseconds leave
// the int32 range does not compile.
void time_out_of_int32_range();  // never defined: reaching it stops the compile
consteval std::int32_t operator""_ms(unsigned long long ms) {
    if (ms > 2147483ull) time_out_of_int32_range();
    return static_cast<std::int32_t>(ms * 1000);
}

// One entry: rendered from start until it is retired at end. Every entry of
// this timeline may be initialised from time 0 and starts with no state.
constexpr TrackEntry play(std::int32_t startUs, std::int32_t endUs, const Effect& effect, std::int32_t src1,
                          std::int32_t src2, std::int32_t dst, const void* record = nullptr) {
    return {0, startUs, endUs, effect.init, effect.render, effect.deinit, src1, src2, dst, record, {}};
}

// The end of an entry that runs until the show ends: 1999 s, far past its
// 185 s, so the entry is never retired.
constexpr std::int32_t NEVER_RETIRED = 1'999'000_ms;

constexpr TrackEntry TRACK_CLOSE{TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, {}};

// Work slots: the screen, the two truecolour layers, the plane's CLUT view.
constexpr std::int32_t NONE = SLOT_NONE;
constexpr std::int32_t SCREEN = SLOT_SCREEN;  // 196
constexpr std::int32_t LAYER = 197;           // grid effects and Zoomrotator
constexpr std::int32_t PARTICLES = 198;       // the first Balls run and its trails
constexpr std::int32_t PLANE_VIEW = 188;      // 160x128 CLUT, never shown

// A picture slot by the picture's name in assetPaths: "dorn"_pic is the slot
// of gfx/dorn.pcx. A name that is not there does not compile.
consteval std::int32_t operator""_pic(const char* name, std::size_t length) {
    return picture_slot({name, length});
}

// The tracks, in trackList order (written out in background_track.cpp,
// effect_tracks.cpp and picture_tracks.cpp).
extern TrackEntry backgroundTrack[];      // 0: Background zoom into the screen
extern TrackEntry fadeTrack[];            // 1: palette fades, clear, Balls, 3D plane
extern TrackEntry layerTrack[];           // 2: grid effects and Zoomrotator into the layer
extern TrackEntry combineTrack[];         // 3: the layer onto the screen; the trails' blur
extern TrackEntry screenBlurTrack[];      // 4: blurs of the screen; the second Balls run
extern TrackEntry secondFadeTrack[];      // 5: one palette fade
extern TrackEntry secondLayerTrack[];     // 6: a second grid effect into the layer
extern TrackEntry secondCombineTrack[];   // 7: its add onto the screen
extern TrackEntry creditsTrack[];         // 8: credits, scrollers, the end pictures
extern TrackEntry scrollerTrack[];        // 9: scrollers and the closing white fade
extern TrackEntry barTrack[];             // 10: the bar overlay and the last picture

}  // namespace score
