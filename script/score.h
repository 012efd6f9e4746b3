// The notation the timeline files are written in: times in milliseconds,
// effects by name, pictures by file name, one row per entry. Shared by the
// track files of script/ and by their tests; nothing else includes it.
#pragma once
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

// Picture slots by the picture's name in assetPaths: Pnn is gfx/nn.pcx, Tnn
// gfx/tnn.pcx, the others gfx/<name in lower case>.pcx.
constexpr std::int32_t P02 = picture_slot("02"), P03 = picture_slot("03"), P04 = picture_slot("04");
constexpr std::int32_t P05 = picture_slot("05"), P06 = picture_slot("06"), P07 = picture_slot("07");
constexpr std::int32_t P08 = picture_slot("08"), P09 = picture_slot("09"), P11 = picture_slot("11");
constexpr std::int32_t P12 = picture_slot("12"), P13 = picture_slot("13"), P14 = picture_slot("14");
constexpr std::int32_t P15 = picture_slot("15"), P16 = picture_slot("16"), P17 = picture_slot("17");
constexpr std::int32_t P18 = picture_slot("18"), P19 = picture_slot("19"), P20 = picture_slot("20");
constexpr std::int32_t P21 = picture_slot("21"), P22 = picture_slot("22"), P23 = picture_slot("23");
constexpr std::int32_t P24 = picture_slot("24"), P25 = picture_slot("25"), P26 = picture_slot("26");
constexpr std::int32_t P27 = picture_slot("27"), P28 = picture_slot("28"), P30 = picture_slot("30");
constexpr std::int32_t P31 = picture_slot("31"), P32 = picture_slot("32"), P33 = picture_slot("33");
constexpr std::int32_t P34 = picture_slot("34"), P35 = picture_slot("35"), P36 = picture_slot("36");
constexpr std::int32_t P37 = picture_slot("37"), P38 = picture_slot("38"), P39 = picture_slot("39");
constexpr std::int32_t P40 = picture_slot("40"), P41 = picture_slot("41"), P42 = picture_slot("42");
constexpr std::int32_t P43 = picture_slot("43"), P45 = picture_slot("45");
constexpr std::int32_t T01 = picture_slot("t01"), T02 = picture_slot("t02"), T16 = picture_slot("t16");
constexpr std::int32_t T20 = picture_slot("t20"), T21 = picture_slot("t21"), T25 = picture_slot("t25");
constexpr std::int32_t T31 = picture_slot("t31");
constexpr std::int32_t BALLS01 = picture_slot("balls01"), BALLS02 = picture_slot("balls02");
constexpr std::int32_t BALLS03 = picture_slot("balls03"), BALLS04 = picture_slot("balls04");
constexpr std::int32_t BLACK = picture_slot("black"), COMBEL = picture_slot("combel");
constexpr std::int32_t COMBELB = picture_slot("combelb"), COMBELB2 = picture_slot("combelb2");
constexpr std::int32_t COMBELB3 = picture_slot("combelb3"), DORN = picture_slot("dorn");
constexpr std::int32_t DORNB = picture_slot("dornb"), DORNB2 = picture_slot("dornb2");
constexpr std::int32_t DORNB3 = picture_slot("dornb3"), CVETCH = picture_slot("cvetch");
constexpr std::int32_t CVETCHBH = picture_slot("cvetchbh"), CVETCHB2 = picture_slot("cvetchb2");
constexpr std::int32_t CVETCHB3 = picture_slot("cvetchb3"), CPASK = picture_slot("cpask");
constexpr std::int32_t CPASKB = picture_slot("cpaskb"), CPASKB2 = picture_slot("cpaskb2"), END = picture_slot("end");
constexpr std::int32_t ENDB = picture_slot("endb"), KELP2 = picture_slot("kelp2"), IFIVE = picture_slot("ifive");
constexpr std::int32_t ITHREEE = picture_slot("ithreee"), IONE = picture_slot("ione");
constexpr std::int32_t QUOREL = picture_slot("quorel"), GAY = picture_slot("gay"), GAYB2 = picture_slot("gayb2");
constexpr std::int32_t RULEZ = picture_slot("rulez"), RULEZB = picture_slot("rulezb");
constexpr std::int32_t TESSEL = picture_slot("tessel"), TESSELB = picture_slot("tesselb");
constexpr std::int32_t WHITE = picture_slot("white"), BLACK2 = picture_slot("black2"), GOODW = picture_slot("goodw");
constexpr std::int32_t GOODWB = picture_slot("goodwb"), PALBIG = picture_slot("palbig");
constexpr std::int32_t KELP3 = picture_slot("kelp3");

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
