// Tracks 8 to 10, the pictures laid over everything else: the credits that
// crossfade through black, the scrollers whose two layers pulse against each
// other, the bar overlay, and the closing pictures with the white flash.
#include "script/score.h"

namespace score {
namespace {

// Rectangles are inclusive pixel corners; moves are pixels over the whole
// entry; the level (1 shows src1, 0 src2) is levelBase + levelSlope over the
// entry plus waves of amplitude and cycles per second, clamped to 0..1.
// Every field not named is 0.

// A 128x128 credit picture at columns 16 to 143 of the screen, the whole
// screen, and source rows 56 to 71 of the bar picture onto its bottom.
constexpr CopyParams CREDIT{.srcX1 = 127, .srcY1 = 127, .dstX0 = 16, .dstX1 = 159, .dstY1 = 127};
constexpr CopyParams FULL_SCREEN{.srcX1 = 159, .srcY1 = 127, .dstX1 = 159, .dstY1 = 127};
constexpr CopyParams BAR{.srcY0 = 56, .srcX1 = 159, .srcY1 = 71, .dstY0 = 111, .dstX1 = 159, .dstY1 = 127};

// A scroller over a tall picture whose level -1 + 2 sin(2 pi s / 4) shows
// src1 once every four seconds.
constexpr CopyFadeParams pulse(CopyParams rect) {
    return {.rect = rect, .levelBase = -1.0f, .wave1Amp = 2.0f, .wave1Freq = 0.25f};
}

// The credits: from src2 to src1, or held.
constexpr CopyFadeParams XF_STEP{.rect = CREDIT, .levelSlope = 1.0f};
constexpr CopyFadeParams XF_HOLD{.rect = CREDIT};

constexpr CopyFadeParams XF_ENDSCROLL =
    pulse({.srcX1 = 159, .srcY1 = 1728, .dstX1 = 159, .dstY1 = 127, .srcMoveY = 864.0f});
constexpr CopyFadeParams XF_ENDSCROLL_OUT{
    .rect = {.srcY0 = 864, .srcX1 = 159, .srcY1 = 1728, .dstX1 = 159, .dstY1 = 127, .srcMoveY = 86.4f},
    .levelSlope = 1.0f};
constexpr CopyFadeParams XF_SCROLL_A =
    pulse({.srcY0 = 704, .srcX1 = 127, .srcY1 = 831, .dstX1 = 159, .dstY1 = 127, .srcMoveY = -704.0f});
constexpr CopyFadeParams XF_SCROLL_B =
    pulse({.srcX1 = 159, .srcY1 = 1055, .dstX0 = 16, .dstX1 = 159, .dstY1 = 127, .srcMoveY = 1056.0f});
constexpr CopyFadeParams XF_SCROLL_C = pulse({.srcX0 = 175, .srcY0 = 511, .srcX1 = 335, .srcY1 = 639, .dstX1 = 159,
                                              .dstY1 = 127, .srcMoveX = -319.0f, .srcMoveY = -639.0f});
constexpr CopyFadeParams XF_SCROLL_D =
    pulse({.srcX1 = 159, .srcY1 = 511, .dstX0 = 16, .dstX1 = 159, .dstY1 = 127, .srcMoveY = 512.0f});

// The bar slowly brightening over 180 s.
constexpr CopyFadeParams CT_BAR{.rect = BAR, .levelSlope = 0.3f};
constexpr CopyFadeParams CT_BAR_UP{.rect = BAR, .levelBase = 0.3f, .levelSlope = 0.7f};

// The full-screen white flash.
constexpr CopyFadeParams CT_FADE_IN{.rect = FULL_SCREEN, .levelSlope = 1.0f};
constexpr CopyFadeParams CT_FADE_OUT{.rect = FULL_SCREEN, .levelBase = 1.0f, .levelSlope = -1.0f};

// Plain copies: the end scroller added once more, the end pictures.
constexpr CopyParams CA_ENDSCROLL{.srcY0 = 950, .srcX1 = 159, .srcY1 = 1728, .dstX1 = 159, .dstY1 = 127,
                                  .srcMoveY = 777.6f};
constexpr CopyParams CA_FULL = FULL_SCREEN;
constexpr CopyParams CC_FULL = FULL_SCREEN;

}  // namespace

// The four credits sequences (25 to 45 s), each faded in from black, held,
// flashed through its variants and faded back; the end scroller (45 to 85 s);
// a second scroller (101 to 135 s); from 180 s the screen is the black end
// picture, redrawn every frame.
TrackEntry creditsTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play( 25'000_ms,     26'000_ms, COPYXFADE,       "dorn"_pic,       "black"_pic,      SCREEN,     &XF_STEP),
    play( 26'000_ms,     27'000_ms, COPYXFADE,       "dorn"_pic,       "dorn"_pic,       SCREEN,     &XF_HOLD),
    play( 27'000_ms,     27'500_ms, COPYXFADE,       "dornb2"_pic,     "dorn"_pic,       SCREEN,     &XF_STEP),
    play( 27'500_ms,     28'000_ms, COPYXFADE,       "dornb2"_pic,     "dornb2"_pic,     SCREEN,     &XF_HOLD),
    play( 28'000_ms,     28'250_ms, COPYXFADE,       "dornb"_pic,      "dornb2"_pic,     SCREEN,     &XF_STEP),
    play( 28'250_ms,     28'500_ms, COPYXFADE,       "dornb3"_pic,     "dornb"_pic,      SCREEN,     &XF_STEP),
    play( 28'500_ms,     29'000_ms, COPYXFADE,       "dorn"_pic,       "dornb3"_pic,     SCREEN,     &XF_STEP),
    play( 29'000_ms,     30'000_ms, COPYXFADE,       "black"_pic,      "dorn"_pic,       SCREEN,     &XF_STEP),
    play( 30'000_ms,     31'000_ms, COPYXFADE,       "cpask"_pic,      "black"_pic,      SCREEN,     &XF_STEP),
    play( 31'000_ms,     32'000_ms, COPYXFADE,       "cpask"_pic,      "cpask"_pic,      SCREEN,     &XF_HOLD),
    play( 32'000_ms,     32'500_ms, COPYXFADE,       "cpaskb2"_pic,    "cpask"_pic,      SCREEN,     &XF_STEP),
    play( 32'500_ms,     33'000_ms, COPYXFADE,       "cpaskb2"_pic,    "cpaskb2"_pic,    SCREEN,     &XF_HOLD),
    play( 33'000_ms,     33'250_ms, COPYXFADE,       "cpask"_pic,      "cpaskb2"_pic,    SCREEN,     &XF_STEP),
    play( 33'250_ms,     33'500_ms, COPYXFADE,       "cpaskb"_pic,     "cpask"_pic,      SCREEN,     &XF_STEP),
    play( 33'500_ms,     34'000_ms, COPYXFADE,       "cpaskb2"_pic,    "cpaskb"_pic,     SCREEN,     &XF_STEP),
    play( 34'000_ms,     35'000_ms, COPYXFADE,       "black"_pic,      "cpaskb2"_pic,    SCREEN,     &XF_STEP),
    play( 35'000_ms,     36'000_ms, COPYXFADE,       "cvetch"_pic,     "black"_pic,      SCREEN,     &XF_STEP),
    play( 36'000_ms,     37'000_ms, COPYXFADE,       "cvetch"_pic,     "cvetch"_pic,     SCREEN,     &XF_HOLD),
    play( 37'000_ms,     37'500_ms, COPYXFADE,       "cvetchb2"_pic,   "cvetch"_pic,     SCREEN,     &XF_STEP),
    play( 37'500_ms,     38'000_ms, COPYXFADE,       "cvetchb2"_pic,   "cvetchb2"_pic,   SCREEN,     &XF_HOLD),
    play( 38'000_ms,     38'250_ms, COPYXFADE,       "cvetchb3"_pic,   "cvetchb2"_pic,   SCREEN,     &XF_STEP),
    play( 38'250_ms,     38'500_ms, COPYXFADE,       "cvetchbh"_pic,   "cvetchb3"_pic,   SCREEN,     &XF_STEP),
    play( 38'500_ms,     39'000_ms, COPYXFADE,       "cvetch"_pic,     "cvetchbh"_pic,   SCREEN,     &XF_STEP),
    play( 39'000_ms,     40'000_ms, COPYXFADE,       "black"_pic,      "cvetch"_pic,     SCREEN,     &XF_STEP),
    play( 40'000_ms,     41'000_ms, COPYXFADE,       "combel"_pic,     "black"_pic,      SCREEN,     &XF_STEP),
    play( 41'000_ms,     42'000_ms, COPYXFADE,       "combel"_pic,     "combel"_pic,     SCREEN,     &XF_HOLD),
    play( 42'000_ms,     42'500_ms, COPYXFADE,       "combelb3"_pic,   "combel"_pic,     SCREEN,     &XF_STEP),
    play( 42'500_ms,     43'000_ms, COPYXFADE,       "combelb3"_pic,   "combelb3"_pic,   SCREEN,     &XF_HOLD),
    play( 43'000_ms,     43'250_ms, COPYXFADE,       "combelb2"_pic,   "combelb3"_pic,   SCREEN,     &XF_STEP),
    play( 43'250_ms,     43'500_ms, COPYXFADE,       "combelb"_pic,    "combelb2"_pic,   SCREEN,     &XF_STEP),
    play( 43'500_ms,     44'000_ms, COPYXFADE,       "combel"_pic,     "combelb"_pic,    SCREEN,     &XF_STEP),
    play( 44'000_ms,     45'000_ms, COPYXFADE,       "black"_pic,      "combel"_pic,     SCREEN,     &XF_STEP),
    play( 45'000_ms,     65'000_ms, COPYXFADE,       "endb"_pic,       "end"_pic,        SCREEN,     &XF_ENDSCROLL),
    play( 65'000_ms,     67'000_ms, COPYXFADE,       "endb"_pic,       "end"_pic,        SCREEN,     &XF_ENDSCROLL_OUT),
    play( 67'000_ms,     85'000_ms, COPYADD,         "endb"_pic,       "endb"_pic,       SCREEN,     &CA_ENDSCROLL),
    play(101'000_ms,    135'000_ms, COPYXFADE,       "tesselb"_pic,    "tessel"_pic,     SCREEN,     &XF_SCROLL_A),
    play(180'000_ms, NEVER_RETIRED, COPYCON,         "black2"_pic,     NONE,             SCREEN,     &CC_FULL),
    TRACK_CLOSE,
};

// Three scrollers and the white flash that closes the show.
TrackEntry scrollerTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play( 90'000_ms,    107'000_ms, COPYXFADE,       "gayb2"_pic,      "gay"_pic,        SCREEN,     &XF_SCROLL_B),
    play(107'000_ms,    120'000_ms, COPYXFADE,       "goodwb"_pic,     "goodw"_pic,      SCREEN,     &XF_SCROLL_C),
    play(155'000_ms,    170'000_ms, COPYXFADE,       "rulezb"_pic,     "rulez"_pic,      SCREEN,     &XF_SCROLL_D),
    play(178'000_ms,    180'000_ms, COPYTRANS,       "white"_pic,      NONE,             SCREEN,     &CT_FADE_IN),
    play(180'000_ms,    185'000_ms, COPYTRANS,       "white"_pic,      NONE,             SCREEN,     &CT_FADE_OUT),
    TRACK_CLOSE,
};

// The bar overlay until 180 s, then the last picture added onto the end screen.
TrackEntry barTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play(      0_ms,    150'000_ms, COPYTRANS,       "kelp2"_pic,      "kelp2"_pic,      SCREEN,     &CT_BAR),
    play(150'000_ms,    180'000_ms, COPYTRANS,       "kelp2"_pic,      "kelp2"_pic,      SCREEN,     &CT_BAR_UP),
    play(180'000_ms, NEVER_RETIRED, COPYADD,         "kelp3"_pic,      "kelp3"_pic,      SCREEN,     &CA_FULL),
    TRACK_CLOSE,
};

}  // namespace score
