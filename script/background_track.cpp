// Track 0, the background: 79 Background zoom entries from 0 to 180 s, each
// crossfading from one 128x128 picture to the next while both zoom, so that
// the picture handed over at a boundary keeps its zoom (every record starts
// picture 1 and ends picture 2 at zoom 4.0).
#include "script/score.h"

namespace score {
namespace {

// Zooms from and to over each entry (picture 1 is src1, picture 2 src2), the
// drift circle's radius in texels, and the palette brightness from and to.
// The deep sweep takes picture 1 from 4.0 down through the mirror at 1.0 to
// 3.8, and brings picture 2 in from 9.8.
constexpr BackgroundZoomParams deep_sweep(float brightFrom, float brightTo) {
    return {.zoom1From = 4.0f, .zoom1To = -1.8f, .zoom2From = 9.8f, .zoom2To = 4.0f, .drift = 20.0f,
            .brightFrom = brightFrom, .brightTo = brightTo};
}
constexpr BackgroundZoomParams BZ_INTRO = deep_sweep(1.0f, 1.0f);
constexpr BackgroundZoomParams BZ_MAIN{.zoom1From = 4.0f, .zoom1To = -0.1f, .zoom2From = 8.1f, .zoom2To = 4.0f,
                                       .drift = 20.0f, .brightFrom = 0.6f, .brightTo = 0.6f};
// Dimmed from 135 to 155.5 s.
constexpr BackgroundZoomParams BZ_DIM_IN = deep_sweep(0.6f, 0.45f);
constexpr BackgroundZoomParams BZ_DIM = deep_sweep(0.45f, 0.45f);
constexpr BackgroundZoomParams BZ_DIM_OUT = deep_sweep(0.45f, 0.6f);

}  // namespace

TrackEntry backgroundTrack[] = {
    //   start         end         effect           src1        src2        dst        record
    play(      0_ms,     5'000_ms, BACKGROUND_ZOOM, BLACK,      IFIVE,      SCREEN,    &BZ_INTRO),
    play(  5'000_ms,    10'000_ms, BACKGROUND_ZOOM, IFIVE,      ITHREEE,    SCREEN,    &BZ_INTRO),
    play( 10'000_ms,    15'000_ms, BACKGROUND_ZOOM, ITHREEE,    IONE,       SCREEN,    &BZ_INTRO),
    play( 15'000_ms,    19'500_ms, BACKGROUND_ZOOM, IONE,       QUOREL,     SCREEN,    &BZ_INTRO),
    play( 19'500_ms,    24'000_ms, BACKGROUND_ZOOM, QUOREL,     BLACK,      SCREEN,    &BZ_INTRO),
    // 24 s: the main part, at 60 % brightness
    play( 24'000_ms,    28'500_ms, BACKGROUND_ZOOM, BLACK,      P09,        SCREEN,    &BZ_MAIN),
    play( 28'500_ms,    33'000_ms, BACKGROUND_ZOOM, P09,        P11,        SCREEN,    &BZ_MAIN),
    play( 33'000_ms,    37'500_ms, BACKGROUND_ZOOM, P11,        P12,        SCREEN,    &BZ_MAIN),
    play( 37'500_ms,    41'500_ms, BACKGROUND_ZOOM, P12,        P13,        SCREEN,    &BZ_MAIN),
    play( 41'500_ms,    45'500_ms, BACKGROUND_ZOOM, P13,        P14,        SCREEN,    &BZ_MAIN),
    play( 45'500_ms,    49'500_ms, BACKGROUND_ZOOM, P14,        P15,        SCREEN,    &BZ_MAIN),
    play( 49'500_ms,    53'500_ms, BACKGROUND_ZOOM, P15,        BALLS01,    SCREEN,    &BZ_MAIN),
    play( 53'500_ms,    57'500_ms, BACKGROUND_ZOOM, BALLS01,    P16,        SCREEN,    &BZ_MAIN),
    play( 57'500_ms,    61'000_ms, BACKGROUND_ZOOM, P16,        BALLS03,    SCREEN,    &BZ_MAIN),
    play( 61'000_ms,    64'500_ms, BACKGROUND_ZOOM, BALLS03,    P17,        SCREEN,    &BZ_MAIN),
    play( 64'500_ms,    68'000_ms, BACKGROUND_ZOOM, P17,        BALLS01,    SCREEN,    &BZ_MAIN),
    play( 68'000_ms,    71'500_ms, BACKGROUND_ZOOM, BALLS01,    P21,        SCREEN,    &BZ_MAIN),
    play( 71'500_ms,    75'000_ms, BACKGROUND_ZOOM, P21,        P22,        SCREEN,    &BZ_MAIN),
    play( 75'000_ms,    78'000_ms, BACKGROUND_ZOOM, P22,        P23,        SCREEN,    &BZ_MAIN),
    play( 78'000_ms,    81'000_ms, BACKGROUND_ZOOM, P23,        P24,        SCREEN,    &BZ_MAIN),
    play( 81'000_ms,    84'000_ms, BACKGROUND_ZOOM, P24,        P25,        SCREEN,    &BZ_MAIN),
    play( 84'000_ms,    87'000_ms, BACKGROUND_ZOOM, P25,        P26,        SCREEN,    &BZ_MAIN),
    play( 87'000_ms,    90'000_ms, BACKGROUND_ZOOM, P26,        P27,        SCREEN,    &BZ_MAIN),
    play( 90'000_ms,    92'500_ms, BACKGROUND_ZOOM, P27,        P28,        SCREEN,    &BZ_MAIN),
    play( 92'500_ms,    95'000_ms, BACKGROUND_ZOOM, P28,        P02,        SCREEN,    &BZ_MAIN),
    play( 95'000_ms,    97'500_ms, BACKGROUND_ZOOM, P02,        P30,        SCREEN,    &BZ_MAIN),
    play( 97'500_ms,   100'000_ms, BACKGROUND_ZOOM, P30,        P31,        SCREEN,    &BZ_MAIN),
    play(100'000_ms,   102'500_ms, BACKGROUND_ZOOM, P31,        P32,        SCREEN,    &BZ_MAIN),
    play(102'500_ms,   105'000_ms, BACKGROUND_ZOOM, P32,        P33,        SCREEN,    &BZ_MAIN),
    play(105'000_ms,   107'500_ms, BACKGROUND_ZOOM, P33,        P34,        SCREEN,    &BZ_MAIN),
    play(107'500_ms,   110'000_ms, BACKGROUND_ZOOM, P34,        P35,        SCREEN,    &BZ_MAIN),
    play(110'000_ms,   112'500_ms, BACKGROUND_ZOOM, P35,        P36,        SCREEN,    &BZ_MAIN),
    play(112'500_ms,   115'000_ms, BACKGROUND_ZOOM, P36,        P37,        SCREEN,    &BZ_MAIN),
    play(115'000_ms,   117'000_ms, BACKGROUND_ZOOM, P37,        P38,        SCREEN,    &BZ_MAIN),
    play(117'000_ms,   119'000_ms, BACKGROUND_ZOOM, P38,        P39,        SCREEN,    &BZ_MAIN),
    play(119'000_ms,   121'000_ms, BACKGROUND_ZOOM, P39,        BALLS04,    SCREEN,    &BZ_MAIN),
    play(121'000_ms,   123'000_ms, BACKGROUND_ZOOM, BALLS04,    BALLS03,    SCREEN,    &BZ_MAIN),
    play(123'000_ms,   125'000_ms, BACKGROUND_ZOOM, BALLS03,    BALLS02,    SCREEN,    &BZ_MAIN),
    play(125'000_ms,   127'000_ms, BACKGROUND_ZOOM, BALLS02,    BALLS01,    SCREEN,    &BZ_MAIN),
    play(127'000_ms,   129'000_ms, BACKGROUND_ZOOM, BALLS01,    BALLS03,    SCREEN,    &BZ_MAIN),
    play(129'000_ms,   131'000_ms, BACKGROUND_ZOOM, BALLS03,    BALLS04,    SCREEN,    &BZ_MAIN),
    play(131'000_ms,   133'000_ms, BACKGROUND_ZOOM, BALLS04,    BALLS01,    SCREEN,    &BZ_MAIN),
    play(133'000_ms,   135'000_ms, BACKGROUND_ZOOM, BALLS01,    BALLS02,    SCREEN,    &BZ_MAIN),
    // 135 s: dimmed to 45 % for twenty seconds
    play(135'000_ms,   136'800_ms, BACKGROUND_ZOOM, BALLS02,    P23,        SCREEN,    &BZ_DIM_IN),
    play(136'800_ms,   138'500_ms, BACKGROUND_ZOOM, P23,        P33,        SCREEN,    &BZ_DIM),
    play(138'500_ms,   140'300_ms, BACKGROUND_ZOOM, P33,        P43,        SCREEN,    &BZ_DIM),
    play(140'300_ms,   142'000_ms, BACKGROUND_ZOOM, P43,        P40,        SCREEN,    &BZ_DIM),
    play(142'000_ms,   143'800_ms, BACKGROUND_ZOOM, P40,        P41,        SCREEN,    &BZ_DIM),
    play(143'800_ms,   145'500_ms, BACKGROUND_ZOOM, P41,        P42,        SCREEN,    &BZ_DIM),
    play(145'500_ms,   147'300_ms, BACKGROUND_ZOOM, P42,        P02,        SCREEN,    &BZ_DIM),
    play(147'300_ms,   149'000_ms, BACKGROUND_ZOOM, P02,        P03,        SCREEN,    &BZ_DIM),
    play(149'000_ms,   150'800_ms, BACKGROUND_ZOOM, P03,        P04,        SCREEN,    &BZ_DIM),
    play(150'800_ms,   152'500_ms, BACKGROUND_ZOOM, P04,        P05,        SCREEN,    &BZ_DIM),
    play(152'500_ms,   154'000_ms, BACKGROUND_ZOOM, P05,        P35,        SCREEN,    &BZ_DIM),
    // 155.5 s: ever shorter entries up to the end of the backdrop
    play(154'000_ms,   155'500_ms, BACKGROUND_ZOOM, P35,        P45,        SCREEN,    &BZ_DIM_OUT),
    play(155'500_ms,   157'000_ms, BACKGROUND_ZOOM, P45,        P07,        SCREEN,    &BZ_MAIN),
    play(157'000_ms,   158'500_ms, BACKGROUND_ZOOM, P07,        P16,        SCREEN,    &BZ_MAIN),
    play(158'500_ms,   160'000_ms, BACKGROUND_ZOOM, P16,        P26,        SCREEN,    &BZ_MAIN),
    play(160'000_ms,   161'500_ms, BACKGROUND_ZOOM, P26,        P36,        SCREEN,    &BZ_MAIN),
    play(161'500_ms,   163'000_ms, BACKGROUND_ZOOM, P36,        P06,        SCREEN,    &BZ_MAIN),
    play(163'000_ms,   164'500_ms, BACKGROUND_ZOOM, P06,        P17,        SCREEN,    &BZ_MAIN),
    play(164'500_ms,   166'000_ms, BACKGROUND_ZOOM, P17,        P27,        SCREEN,    &BZ_MAIN),
    play(166'000_ms,   167'500_ms, BACKGROUND_ZOOM, P27,        P37,        SCREEN,    &BZ_MAIN),
    play(167'500_ms,   168'900_ms, BACKGROUND_ZOOM, P37,        P07,        SCREEN,    &BZ_MAIN),
    play(168'900_ms,   170'200_ms, BACKGROUND_ZOOM, P07,        P18,        SCREEN,    &BZ_MAIN),
    play(170'200_ms,   171'400_ms, BACKGROUND_ZOOM, P18,        P28,        SCREEN,    &BZ_MAIN),
    play(171'400_ms,   172'500_ms, BACKGROUND_ZOOM, P28,        P38,        SCREEN,    &BZ_MAIN),
    play(172'500_ms,   173'500_ms, BACKGROUND_ZOOM, P38,        P08,        SCREEN,    &BZ_MAIN),
    play(173'500_ms,   174'400_ms, BACKGROUND_ZOOM, P08,        P19,        SCREEN,    &BZ_MAIN),
    play(174'400_ms,   175'200_ms, BACKGROUND_ZOOM, P19,        P03,        SCREEN,    &BZ_MAIN),
    play(175'200_ms,   175'900_ms, BACKGROUND_ZOOM, P03,        P39,        SCREEN,    &BZ_MAIN),
    play(175'900_ms,   176'500_ms, BACKGROUND_ZOOM, P39,        P09,        SCREEN,    &BZ_MAIN),
    play(176'500_ms,   177'000_ms, BACKGROUND_ZOOM, P09,        P20,        SCREEN,    &BZ_MAIN),
    play(177'000_ms,   177'500_ms, BACKGROUND_ZOOM, P20,        P30,        SCREEN,    &BZ_MAIN),
    play(177'500_ms,   178'000_ms, BACKGROUND_ZOOM, P30,        P40,        SCREEN,    &BZ_MAIN),
    play(178'000_ms,   178'500_ms, BACKGROUND_ZOOM, P40,        P11,        SCREEN,    &BZ_MAIN),
    play(178'500_ms,   179'000_ms, BACKGROUND_ZOOM, P11,        P21,        SCREEN,    &BZ_MAIN),
    play(179'000_ms,   179'500_ms, BACKGROUND_ZOOM, P21,        P31,        SCREEN,    &BZ_MAIN),
    play(179'500_ms,   180'000_ms, BACKGROUND_ZOOM, P31,        BLACK,      SCREEN,    &BZ_MAIN),
    TRACK_CLOSE,
};

}  // namespace score
