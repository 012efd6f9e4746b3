// Tracks 1 to 7, the effects between the background and the pictures: palette
// fades of the textures, the grid effects and the Zoomrotator drawn into the
// layer (197) and added onto the screen, the Balls with their trails (198),
// the blurs, and the 3D plane's flight (into 188, which is never shown).
#include "script/score.h"

namespace score {
namespace {

// Palette brightness over the entry: 1.0 is the picture as loaded.
constexpr PalAdjustParams PA_IN{.levelTo = 1.0f};
constexpr PalAdjustParams PA_OUT{.levelFrom = 1.0f};
constexpr PalAdjustParams PA_IN_80{.levelTo = 0.8f};
constexpr PalAdjustParams PA_OUT_80{.levelFrom = 0.8f};

constexpr BallsParams BALLS_A{.ampX = 48.0f, .ampY = 24.0f, .freqX = 0.3f, .freqY = 0.25f, .damping = 0.999f,
                              .forceScale = 0.8f, .count = 256};
constexpr BallsParams BALLS_B{.ampX = 64.0f, .ampY = 32.0f, .freqX = 0.5f, .freqY = 0.3f, .damping = 0.999f,
                              .forceScale = 0.8f, .count = 1536};

constexpr RotzoomerParams ROT_SWING{.scaleSwing = 32.0f, .scaleCycles = 5.0f, .angleSwing = 720.0f,
                                    .angleCycles = 1.0f};

// The camera key each plane entry flies to, from the key of the entry before
// it (the first from the zero camera): position in mesh units, angles in
// 1/4096 turn.
constexpr PlaneParams PLANE_1{.camX = 4288.5083f, .camY = 3423.8762f, .camZ = -7471.815f,
                              .angleA = -88.0f, .angleB = 360.0f, .angleC = -324.0f};
constexpr PlaneParams PLANE_2{.camX = 3213.5876f, .camY = 3183.5618f, .camZ = -5742.848f,
                              .angleA = -160.0f, .angleB = 360.0f, .angleC = -324.0f};
constexpr PlaneParams PLANE_3{.camX = 2348.4092f, .camY = 2838.0125f, .camZ = -4381.034f,
                              .angleA = -280.0f, .angleB = 360.0f, .angleC = -324.0f};
constexpr PlaneParams PLANE_4{.camX = 1745.406f, .camY = 2262.1084f, .camZ = -3589.0613f,
                              .angleA = -408.0f, .angleB = 360.0f, .angleC = -324.0f};
constexpr PlaneParams PLANE_5{.camX = 1745.406f, .camY = 2262.1084f, .camZ = -3589.0613f,
                              .angleA = -464.0f, .angleB = 280.0f, .angleC = -24.0f};
constexpr PlaneParams PLANE_6{.camX = 1458.641f, .camY = 1604.4375f, .camZ = -2966.3752f,
                              .angleA = -528.0f, .angleB = 200.0f, .angleC = 120.0f};
constexpr PlaneParams PLANE_7{.camX = 1227.9578f, .camY = 638.5422f, .camZ = -2051.8623f,
                              .angleA = -528.0f, .angleB = 192.0f, .angleC = 120.0f};
constexpr PlaneParams PLANE_8{.camX = 1227.9578f, .camY = 638.5422f, .camZ = -2051.8623f,
                              .angleA = -600.0f, .angleB = 192.0f, .angleC = 468.0f};
constexpr PlaneParams PLANE_9{.camX = 1227.9578f, .camY = 638.5422f, .camZ = -2051.8623f,
                              .angleA = -432.0f, .angleB = 48.0f, .angleC = 468.0f};
constexpr PlaneParams PLANE_10{.camX = 2000.0f, .camY = 2000.0f, .camZ = -12408.0f,
                               .angleA = -144.0f, .angleB = 48.0f, .angleC = 468.0f};

// The progress dot never reads its record; the entry names one all the same.
constexpr std::int32_t DOT_RECORD = 0;

}  // namespace

// Fades in and out around each grid-effect and Zoomrotator run of track 2 on
// the same picture; the first Balls run; the ten plane entries back to back,
// since each hands its camera to the next.
TrackEntry fadeTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play(      0_ms,      3'000_ms, PALADJUST,       "t01"_pic,        NONE,             NONE,       &PA_IN),
    play(  4'000_ms,      4'994_ms, PALADJUST,       "t01"_pic,        NONE,             NONE,       &PA_OUT),
    play(  5'000_ms,      5'994_ms, PALADJUST,       "t16"_pic,        NONE,             NONE,       &PA_IN),
    play(  9'000_ms,      9'994_ms, PALADJUST,       "t16"_pic,        NONE,             NONE,       &PA_OUT),
    play(  9'994_ms,     11'000_ms, PALADJUST,       "t20"_pic,        NONE,             NONE,       &PA_IN),
    play( 13'994_ms,     14'994_ms, PALADJUST,       "t20"_pic,        NONE,             NONE,       &PA_OUT),
    play( 14'994_ms,     16'000_ms, PALADJUST,       "t21"_pic,        NONE,             NONE,       &PA_IN),
    play( 18'994_ms,     20'000_ms, PALADJUST,       "t21"_pic,        NONE,             NONE,       &PA_OUT),
    play( 25'000_ms,     26'000_ms, PALADJUST,       "t16"_pic,        NONE,             NONE,       &PA_IN),
    play( 31'000_ms,     32'000_ms, PALADJUST,       "t16"_pic,        NONE,             NONE,       &PA_OUT),
    play( 32'000_ms,     33'000_ms, PALADJUST,       "t25"_pic,        NONE,             NONE,       &PA_IN),
    play( 38'000_ms,     39'000_ms, PALADJUST,       "t25"_pic,        NONE,             NONE,       &PA_OUT),
    play( 39'000_ms,     40'000_ms, PALADJUST,       "t31"_pic,        NONE,             NONE,       &PA_IN),
    play( 46'000_ms,     47'000_ms, PALADJUST,       "t31"_pic,        NONE,             NONE,       &PA_OUT),
    // 50 s: the Zoomrotator of balls03
    play( 50'000_ms,     53'000_ms, PALADJUST,       "balls03"_pic,    NONE,             NONE,       &PA_IN),
    play( 65'000_ms,     70'000_ms, PALADJUST,       "balls03"_pic,    NONE,             NONE,       &PA_OUT),
    // 70 s: the particles start on a cleared layer
    play( 70'000_ms,     71'000_ms, CLEAR,           PARTICLES,        PARTICLES,        PARTICLES),
    play( 71'000_ms,     90'000_ms, BALLS,           NONE,             NONE,             PARTICLES,  &BALLS_A),
    // 97 s: three Ripple runs, then the ball pictures brought up for the backdrop of 119 s
    play( 97'000_ms,     98'000_ms, PALADJUST,       "t20"_pic,        NONE,             NONE,       &PA_IN),
    play( 99'000_ms,    100'000_ms, PALADJUST,       "t20"_pic,        NONE,             NONE,       &PA_OUT),
    play(104'000_ms,    105'000_ms, PALADJUST,       "t02"_pic,        NONE,             NONE,       &PA_IN),
    play(106'000_ms,    107'000_ms, PALADJUST,       "t02"_pic,        NONE,             NONE,       &PA_OUT),
    play(110'000_ms,    111'000_ms, PALADJUST,       "t21"_pic,        NONE,             NONE,       &PA_IN),
    play(112'000_ms,    113'000_ms, PALADJUST,       "t21"_pic,        NONE,             NONE,       &PA_OUT),
    play(115'000_ms,    116'000_ms, PALADJUST,       "balls01"_pic,    NONE,             NONE,       &PA_IN),
    play(116'000_ms,    117'000_ms, PALADJUST,       "balls02"_pic,    NONE,             NONE,       &PA_IN),
    play(117'000_ms,    118'000_ms, PALADJUST,       "balls03"_pic,    NONE,             NONE,       &PA_IN),
    play(118'000_ms,    119'000_ms, PALADJUST,       "balls04"_pic,    NONE,             NONE,       &PA_IN),
    play(120'000_ms,    122'000_ms, PALADJUST,       "balls01"_pic,    NONE,             NONE,       &PA_IN_80),
    play(131'000_ms,    135'000_ms, PALADJUST,       "balls01"_pic,    NONE,             NONE,       &PA_OUT_80),
    // 135 s: the camera flight
    play(135'000_ms,    137'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_1),
    play(137'000_ms,    139'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_2),
    play(139'000_ms,    141'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_3),
    play(141'000_ms,    143'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_4),
    play(143'000_ms,    145'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_5),
    play(145'000_ms,    147'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_6),
    play(147'000_ms,    149'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_7),
    play(149'000_ms,    151'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_8),
    play(151'000_ms,    153'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_9),
    play(153'000_ms,    155'000_ms, PLANE,           "palbig"_pic,     NONE,             PLANE_VIEW, &PLANE_10),
    // 160 s: three Wave runs
    play(160'000_ms,    161'000_ms, PALADJUST,       "t20"_pic,        NONE,             NONE,       &PA_IN),
    play(165'000_ms,    166'000_ms, PALADJUST,       "t20"_pic,        NONE,             NONE,       &PA_OUT),
    play(166'000_ms,    167'000_ms, PALADJUST,       "t02"_pic,        NONE,             NONE,       &PA_IN),
    play(172'000_ms,    173'000_ms, PALADJUST,       "t02"_pic,        NONE,             NONE,       &PA_OUT),
    play(173'000_ms,    174'000_ms, PALADJUST,       "t21"_pic,        NONE,             NONE,       &PA_IN),
    play(179'000_ms,    180'000_ms, PALADJUST,       "t21"_pic,        NONE,             NONE,       &PA_OUT),
    TRACK_CLOSE,
};

TrackEntry layerTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play(      0_ms,      5'000_ms, TWIRL,           "t01"_pic,        NONE,             LAYER),
    play(  5'000_ms,     10'000_ms, TWIRL,           "t16"_pic,        NONE,             LAYER),
    play( 10'000_ms,     15'000_ms, TWIRL,           "t20"_pic,        NONE,             LAYER),
    play( 15'000_ms,     20'000_ms, TWIRL,           "t21"_pic,        NONE,             LAYER),
    play( 25'000_ms,     32'000_ms, WAVE,            "t16"_pic,        NONE,             LAYER),
    play( 32'000_ms,     39'000_ms, WAVE,            "t25"_pic,        NONE,             LAYER),
    play( 39'000_ms,     47'000_ms, WAVE,            "t31"_pic,        NONE,             LAYER),
    play( 50'000_ms,     70'000_ms, ROTZOOMER,       "balls03"_pic,    NONE,             LAYER,      &ROT_SWING),
    // 71 s: the particle layer onto the screen, blurred afterwards by track 3
    play( 71'000_ms,     95'000_ms, ADD_CLAMP,       SCREEN,           PARTICLES,        SCREEN),
    play( 97'000_ms,    100'000_ms, RIPPLE,          "t20"_pic,        NONE,             LAYER),
    play(104'000_ms,    107'000_ms, RIPPLE,          "t02"_pic,        NONE,             LAYER),
    play(110'000_ms,    113'000_ms, RIPPLE,          "t21"_pic,        NONE,             LAYER),
    play(120'000_ms,    135'000_ms, ROTZOOMER,       "balls01"_pic,    NONE,             LAYER,      &ROT_SWING),
    play(135'000_ms,    155'000_ms, PROGRESS_DOT,    PLANE_VIEW,       SCREEN,           SCREEN,     &DOT_RECORD),
    play(160'000_ms,    166'000_ms, WAVE,            "t20"_pic,        NONE,             LAYER),
    play(166'000_ms,    173'000_ms, WAVE,            "t02"_pic,        NONE,             LAYER),
    play(173'000_ms,    180'000_ms, WAVE,            "t21"_pic,        NONE,             LAYER),
    TRACK_CLOSE,
};

TrackEntry combineTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play(      0_ms,     20'000_ms, ADD_CLAMP,       SCREEN,           LAYER,            SCREEN),
    play( 25'000_ms,     40'000_ms, ADD_CLAMP,       SCREEN,           LAYER,            SCREEN),
    play( 50'000_ms,     70'000_ms, ADD_CLAMP,       SCREEN,           LAYER,            SCREEN),
    play( 71'000_ms,     95'000_ms, SIMPLEBLUR,      PARTICLES,        PARTICLES,        PARTICLES),
    play( 97'000_ms,    113'000_ms, ADD_CLAMP,       SCREEN,           LAYER,            SCREEN),
    play(120'000_ms,    135'000_ms, SUBTRACT_WRAP,   SCREEN,           LAYER,            SCREEN),
    play(156'000_ms,    180'000_ms, ADD_CLAMP,       SCREEN,           LAYER,            SCREEN),
    TRACK_CLOSE,
};

TrackEntry screenBlurTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play( 50'000_ms,     70'000_ms, SIMPLEBLUR,      SCREEN,           SCREEN,           SCREEN),
    play(120'000_ms,    135'000_ms, SIMPLEBLUR,      SCREEN,           SCREEN,           SCREEN),
    play(155'000_ms,    180'000_ms, BALLS,           NONE,             NONE,             SCREEN,     &BALLS_B),
    TRACK_CLOSE,
};

// 165 to 180 s: a second grid effect in the same frame, on t31.
TrackEntry secondFadeTrack[] = {
    play(165'000_ms,    182'000_ms, PALADJUST,       "t31"_pic,        NONE,             NONE,       &PA_IN),
    TRACK_CLOSE,
};

TrackEntry secondLayerTrack[] = {
    play(165'000_ms,    180'000_ms, RIPPLE,          "t31"_pic,        NONE,             LAYER),
    TRACK_CLOSE,
};

TrackEntry secondCombineTrack[] = {
    play(165'000_ms,    180'000_ms, ADD_CLAMP,       SCREEN,           LAYER,            SCREEN),
    TRACK_CLOSE,
};

}  // namespace score
