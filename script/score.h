// The notation the timeline files are written in: times in milliseconds,
// effects by name, pictures by file name, one row per entry. Shared by the
// track files of script/ and by their tests; nothing else includes it.
#pragma once
#include <cstdint>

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
constexpr TrackEntry TRACK_CLOSE{TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, {}};

// Work slots: the screen, the two truecolour layers, the plane's CLUT view.
constexpr std::int32_t NONE = SLOT_NONE;
constexpr std::int32_t SCREEN = SLOT_SCREEN;  // 196
constexpr std::int32_t LAYER = 197;           // grid effects and Zoomrotator
constexpr std::int32_t PARTICLES = 198;       // the first Balls run and its trails
constexpr std::int32_t PLANE_VIEW = 188;      // 160x128 CLUT, never shown

// Picture slots by file name (gfx/<name>.pcx in assetPaths): Pnn is gfx/nn.pcx,
// Tnn gfx/tnn.pcx.
constexpr std::int32_t P02 = 1, P03 = 2, P04 = 3, P05 = 4, P06 = 5, P07 = 6, P08 = 7, P09 = 8;
constexpr std::int32_t P11 = 9, P12 = 10, P13 = 11, P14 = 12, P15 = 13, P16 = 14, P17 = 15, P18 = 16;
constexpr std::int32_t P19 = 17, P20 = 18, P21 = 19, P22 = 20, P23 = 21, P24 = 22, P25 = 23, P26 = 24;
constexpr std::int32_t P27 = 25, P28 = 26, P30 = 28, P31 = 29, P32 = 30, P33 = 31, P34 = 32, P35 = 33;
constexpr std::int32_t P36 = 34, P37 = 35, P38 = 36, P39 = 37, P40 = 38, P41 = 39, P42 = 40, P43 = 41;
constexpr std::int32_t P45 = 43;
constexpr std::int32_t T01 = 73, T02 = 74, T16 = 87, T20 = 91, T21 = 92, T25 = 96, T31 = 102;
constexpr std::int32_t BALLS01 = 105, BALLS02 = 106, BALLS03 = 107, BALLS04 = 108;
constexpr std::int32_t BLACK = 109;
constexpr std::int32_t COMBEL = 110, COMBELB = 111, COMBELB2 = 112, COMBELB3 = 113;
constexpr std::int32_t DORN = 114, DORNB = 115, DORNB2 = 116, DORNB3 = 117;
constexpr std::int32_t CVETCH = 118, CVETCHBH = 119, CVETCHB2 = 120, CVETCHB3 = 121;
constexpr std::int32_t CPASK = 122, CPASKB = 123, CPASKB2 = 124;
constexpr std::int32_t END = 125, ENDB = 126, KELP2 = 127;
constexpr std::int32_t IFIVE = 128, ITHREEE = 129, IONE = 130, QUOREL = 131;
constexpr std::int32_t GAY = 133, GAYB2 = 135, RULEZ = 138, RULEZB = 139;
constexpr std::int32_t TESSEL = 151, TESSELB = 152, WHITE = 154, BLACK2 = 156;
constexpr std::int32_t GOODW = 157, GOODWB = 158, PALBIG = 167, KELP3 = 168;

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
