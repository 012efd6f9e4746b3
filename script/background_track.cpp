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
    // A negative end is the unmirrored value: reflected at 1.0, -1.8 reads as 2.0 + 1.8 = 3.8.
    // Both pictures cover the same distance, 4.0 to -1.8 and 9.8 to 4.0 being 5.8 each, so moving
    // one end means moving its partner by as much. The two 4.0 values have to stay equal to each
    // other and to those in BZ_MAIN: picture 2 of one entry is picture 1 of the next, and a
    // difference would show as a jump in size at the boundary.
    return {.zoom1From = 4.0f, .zoom1To = -1.8f, .zoom2From = 9.8f, .zoom2To = 4.0f, .drift = 20.0f,
            .brightFrom = brightFrom, .brightTo = brightTo};
}
// Full brightness throughout, for the five entries before 24 s. No record ramps from 1.0 down to
// the 0.6 of the main part; the brightness steps at 24 s, where the picture handed over is
// "black". If another picture were placed at that boundary, it would change brightness from one
// frame to the next. The table below takes the address of each record, and an entry keeps only an
// untyped pointer to it, so the records live at namespace scope, where they last as long as the
// track.
constexpr BackgroundZoomParams BZ_INTRO = deep_sweep(1.0f, 1.0f);
// Written out because deep_sweep fixes its zoom ends and this sweep is shallower: -0.1 mirrored at
// 1.0 is 2.1, and both pictures cover 4.1 (4.0 to -0.1, 8.1 to 4.0). It can follow or precede a
// deep sweep without a jump, since both kinds hand over at 4.0. The brightness of 0.6 is also the
// start of BZ_DIM_IN and the end of BZ_DIM_OUT, so a new value here has to be carried into those
// two as well.
constexpr BackgroundZoomParams BZ_MAIN{.zoom1From = 4.0f, .zoom1To = -0.1f, .zoom2From = 8.1f, .zoom2To = 4.0f,
                                       .drift = 20.0f, .brightFrom = 0.6f, .brightTo = 0.6f};
// Dimmed from 135 to 155.5 s.
constexpr BackgroundZoomParams BZ_DIM_IN = deep_sweep(0.6f, 0.45f);
// Holds the level between the two ramps, for the entries from 136.8 to 154 s. Its 0.45 has to
// match the end of BZ_DIM_IN and the start of BZ_DIM_OUT, or the brightness would step at 136.8 or
// 154 s. Equal ends also let the record repeat over any number of entries, whereas repeating a
// ramp would make the picture jump back to the ramp's first level at every boundary.
constexpr BackgroundZoomParams BZ_DIM = deep_sweep(0.45f, 0.45f);
constexpr BackgroundZoomParams BZ_DIM_OUT = deep_sweep(0.45f, 0.6f);

}  // namespace

// Not const, because the walk stores each entry's state in it. Each row starts when the one above
// ends and takes that row's src2 as its src1, so inserting or replacing a picture means editing
// two neighbouring rows. The track has to be walked before those that read SCREEN and add to it.
// The walk moves on one entry per frame: if demo time jumps from 177.2 to 178.2 s, one frame still
// shows the 177.5 s entry, and the next reaches the one at 178 s. TRACK_CLOSE stays last, since
// the cursor stops only there.
TrackEntry backgroundTrack[] = {
    //       start          end     effect           src1              src2              dst         record
    play(      0_ms,      5'000_ms, BACKGROUND_ZOOM, "black"_pic,      "ifive"_pic,      SCREEN,     &BZ_INTRO),
    play(  5'000_ms,     10'000_ms, BACKGROUND_ZOOM, "ifive"_pic,      "ithreee"_pic,    SCREEN,     &BZ_INTRO),
    play( 10'000_ms,     15'000_ms, BACKGROUND_ZOOM, "ithreee"_pic,    "ione"_pic,       SCREEN,     &BZ_INTRO),
    play( 15'000_ms,     19'500_ms, BACKGROUND_ZOOM, "ione"_pic,       "quorel"_pic,     SCREEN,     &BZ_INTRO),
    play( 19'500_ms,     24'000_ms, BACKGROUND_ZOOM, "quorel"_pic,     "black"_pic,      SCREEN,     &BZ_INTRO),
    // 24 s: the main part, at 60 % brightness
    play( 24'000_ms,     28'500_ms, BACKGROUND_ZOOM, "black"_pic,      "09"_pic,         SCREEN,     &BZ_MAIN),
    play( 28'500_ms,     33'000_ms, BACKGROUND_ZOOM, "09"_pic,         "11"_pic,         SCREEN,     &BZ_MAIN),
    play( 33'000_ms,     37'500_ms, BACKGROUND_ZOOM, "11"_pic,         "12"_pic,         SCREEN,     &BZ_MAIN),
    play( 37'500_ms,     41'500_ms, BACKGROUND_ZOOM, "12"_pic,         "13"_pic,         SCREEN,     &BZ_MAIN),
    play( 41'500_ms,     45'500_ms, BACKGROUND_ZOOM, "13"_pic,         "14"_pic,         SCREEN,     &BZ_MAIN),
    play( 45'500_ms,     49'500_ms, BACKGROUND_ZOOM, "14"_pic,         "15"_pic,         SCREEN,     &BZ_MAIN),
    play( 49'500_ms,     53'500_ms, BACKGROUND_ZOOM, "15"_pic,         "balls01"_pic,    SCREEN,     &BZ_MAIN),
    play( 53'500_ms,     57'500_ms, BACKGROUND_ZOOM, "balls01"_pic,    "16"_pic,         SCREEN,     &BZ_MAIN),
    play( 57'500_ms,     61'000_ms, BACKGROUND_ZOOM, "16"_pic,         "balls03"_pic,    SCREEN,     &BZ_MAIN),
    play( 61'000_ms,     64'500_ms, BACKGROUND_ZOOM, "balls03"_pic,    "17"_pic,         SCREEN,     &BZ_MAIN),
    play( 64'500_ms,     68'000_ms, BACKGROUND_ZOOM, "17"_pic,         "balls01"_pic,    SCREEN,     &BZ_MAIN),
    play( 68'000_ms,     71'500_ms, BACKGROUND_ZOOM, "balls01"_pic,    "21"_pic,         SCREEN,     &BZ_MAIN),
    play( 71'500_ms,     75'000_ms, BACKGROUND_ZOOM, "21"_pic,         "22"_pic,         SCREEN,     &BZ_MAIN),
    play( 75'000_ms,     78'000_ms, BACKGROUND_ZOOM, "22"_pic,         "23"_pic,         SCREEN,     &BZ_MAIN),
    play( 78'000_ms,     81'000_ms, BACKGROUND_ZOOM, "23"_pic,         "24"_pic,         SCREEN,     &BZ_MAIN),
    play( 81'000_ms,     84'000_ms, BACKGROUND_ZOOM, "24"_pic,         "25"_pic,         SCREEN,     &BZ_MAIN),
    play( 84'000_ms,     87'000_ms, BACKGROUND_ZOOM, "25"_pic,         "26"_pic,         SCREEN,     &BZ_MAIN),
    play( 87'000_ms,     90'000_ms, BACKGROUND_ZOOM, "26"_pic,         "27"_pic,         SCREEN,     &BZ_MAIN),
    play( 90'000_ms,     92'500_ms, BACKGROUND_ZOOM, "27"_pic,         "28"_pic,         SCREEN,     &BZ_MAIN),
    play( 92'500_ms,     95'000_ms, BACKGROUND_ZOOM, "28"_pic,         "02"_pic,         SCREEN,     &BZ_MAIN),
    play( 95'000_ms,     97'500_ms, BACKGROUND_ZOOM, "02"_pic,         "30"_pic,         SCREEN,     &BZ_MAIN),
    play( 97'500_ms,    100'000_ms, BACKGROUND_ZOOM, "30"_pic,         "31"_pic,         SCREEN,     &BZ_MAIN),
    play(100'000_ms,    102'500_ms, BACKGROUND_ZOOM, "31"_pic,         "32"_pic,         SCREEN,     &BZ_MAIN),
    play(102'500_ms,    105'000_ms, BACKGROUND_ZOOM, "32"_pic,         "33"_pic,         SCREEN,     &BZ_MAIN),
    play(105'000_ms,    107'500_ms, BACKGROUND_ZOOM, "33"_pic,         "34"_pic,         SCREEN,     &BZ_MAIN),
    play(107'500_ms,    110'000_ms, BACKGROUND_ZOOM, "34"_pic,         "35"_pic,         SCREEN,     &BZ_MAIN),
    play(110'000_ms,    112'500_ms, BACKGROUND_ZOOM, "35"_pic,         "36"_pic,         SCREEN,     &BZ_MAIN),
    play(112'500_ms,    115'000_ms, BACKGROUND_ZOOM, "36"_pic,         "37"_pic,         SCREEN,     &BZ_MAIN),
    play(115'000_ms,    117'000_ms, BACKGROUND_ZOOM, "37"_pic,         "38"_pic,         SCREEN,     &BZ_MAIN),
    play(117'000_ms,    119'000_ms, BACKGROUND_ZOOM, "38"_pic,         "39"_pic,         SCREEN,     &BZ_MAIN),
    play(119'000_ms,    121'000_ms, BACKGROUND_ZOOM, "39"_pic,         "balls04"_pic,    SCREEN,     &BZ_MAIN),
    play(121'000_ms,    123'000_ms, BACKGROUND_ZOOM, "balls04"_pic,    "balls03"_pic,    SCREEN,     &BZ_MAIN),
    play(123'000_ms,    125'000_ms, BACKGROUND_ZOOM, "balls03"_pic,    "balls02"_pic,    SCREEN,     &BZ_MAIN),
    play(125'000_ms,    127'000_ms, BACKGROUND_ZOOM, "balls02"_pic,    "balls01"_pic,    SCREEN,     &BZ_MAIN),
    play(127'000_ms,    129'000_ms, BACKGROUND_ZOOM, "balls01"_pic,    "balls03"_pic,    SCREEN,     &BZ_MAIN),
    play(129'000_ms,    131'000_ms, BACKGROUND_ZOOM, "balls03"_pic,    "balls04"_pic,    SCREEN,     &BZ_MAIN),
    play(131'000_ms,    133'000_ms, BACKGROUND_ZOOM, "balls04"_pic,    "balls01"_pic,    SCREEN,     &BZ_MAIN),
    play(133'000_ms,    135'000_ms, BACKGROUND_ZOOM, "balls01"_pic,    "balls02"_pic,    SCREEN,     &BZ_MAIN),
    // 135 s: dimmed to 45 % for twenty seconds
    play(135'000_ms,    136'800_ms, BACKGROUND_ZOOM, "balls02"_pic,    "23"_pic,         SCREEN,     &BZ_DIM_IN),
    play(136'800_ms,    138'500_ms, BACKGROUND_ZOOM, "23"_pic,         "33"_pic,         SCREEN,     &BZ_DIM),
    play(138'500_ms,    140'300_ms, BACKGROUND_ZOOM, "33"_pic,         "43"_pic,         SCREEN,     &BZ_DIM),
    play(140'300_ms,    142'000_ms, BACKGROUND_ZOOM, "43"_pic,         "40"_pic,         SCREEN,     &BZ_DIM),
    play(142'000_ms,    143'800_ms, BACKGROUND_ZOOM, "40"_pic,         "41"_pic,         SCREEN,     &BZ_DIM),
    play(143'800_ms,    145'500_ms, BACKGROUND_ZOOM, "41"_pic,         "42"_pic,         SCREEN,     &BZ_DIM),
    play(145'500_ms,    147'300_ms, BACKGROUND_ZOOM, "42"_pic,         "02"_pic,         SCREEN,     &BZ_DIM),
    play(147'300_ms,    149'000_ms, BACKGROUND_ZOOM, "02"_pic,         "03"_pic,         SCREEN,     &BZ_DIM),
    play(149'000_ms,    150'800_ms, BACKGROUND_ZOOM, "03"_pic,         "04"_pic,         SCREEN,     &BZ_DIM),
    play(150'800_ms,    152'500_ms, BACKGROUND_ZOOM, "04"_pic,         "05"_pic,         SCREEN,     &BZ_DIM),
    play(152'500_ms,    154'000_ms, BACKGROUND_ZOOM, "05"_pic,         "35"_pic,         SCREEN,     &BZ_DIM),
    // 155.5 s: ever shorter entries up to the end of the backdrop
    play(154'000_ms,    155'500_ms, BACKGROUND_ZOOM, "35"_pic,         "45"_pic,         SCREEN,     &BZ_DIM_OUT),
    play(155'500_ms,    157'000_ms, BACKGROUND_ZOOM, "45"_pic,         "07"_pic,         SCREEN,     &BZ_MAIN),
    play(157'000_ms,    158'500_ms, BACKGROUND_ZOOM, "07"_pic,         "16"_pic,         SCREEN,     &BZ_MAIN),
    play(158'500_ms,    160'000_ms, BACKGROUND_ZOOM, "16"_pic,         "26"_pic,         SCREEN,     &BZ_MAIN),
    play(160'000_ms,    161'500_ms, BACKGROUND_ZOOM, "26"_pic,         "36"_pic,         SCREEN,     &BZ_MAIN),
    play(161'500_ms,    163'000_ms, BACKGROUND_ZOOM, "36"_pic,         "06"_pic,         SCREEN,     &BZ_MAIN),
    play(163'000_ms,    164'500_ms, BACKGROUND_ZOOM, "06"_pic,         "17"_pic,         SCREEN,     &BZ_MAIN),
    play(164'500_ms,    166'000_ms, BACKGROUND_ZOOM, "17"_pic,         "27"_pic,         SCREEN,     &BZ_MAIN),
    play(166'000_ms,    167'500_ms, BACKGROUND_ZOOM, "27"_pic,         "37"_pic,         SCREEN,     &BZ_MAIN),
    play(167'500_ms,    168'900_ms, BACKGROUND_ZOOM, "37"_pic,         "07"_pic,         SCREEN,     &BZ_MAIN),
    play(168'900_ms,    170'200_ms, BACKGROUND_ZOOM, "07"_pic,         "18"_pic,         SCREEN,     &BZ_MAIN),
    play(170'200_ms,    171'400_ms, BACKGROUND_ZOOM, "18"_pic,         "28"_pic,         SCREEN,     &BZ_MAIN),
    play(171'400_ms,    172'500_ms, BACKGROUND_ZOOM, "28"_pic,         "38"_pic,         SCREEN,     &BZ_MAIN),
    play(172'500_ms,    173'500_ms, BACKGROUND_ZOOM, "38"_pic,         "08"_pic,         SCREEN,     &BZ_MAIN),
    play(173'500_ms,    174'400_ms, BACKGROUND_ZOOM, "08"_pic,         "19"_pic,         SCREEN,     &BZ_MAIN),
    play(174'400_ms,    175'200_ms, BACKGROUND_ZOOM, "19"_pic,         "03"_pic,         SCREEN,     &BZ_MAIN),
    play(175'200_ms,    175'900_ms, BACKGROUND_ZOOM, "03"_pic,         "39"_pic,         SCREEN,     &BZ_MAIN),
    play(175'900_ms,    176'500_ms, BACKGROUND_ZOOM, "39"_pic,         "09"_pic,         SCREEN,     &BZ_MAIN),
    play(176'500_ms,    177'000_ms, BACKGROUND_ZOOM, "09"_pic,         "20"_pic,         SCREEN,     &BZ_MAIN),
    play(177'000_ms,    177'500_ms, BACKGROUND_ZOOM, "20"_pic,         "30"_pic,         SCREEN,     &BZ_MAIN),
    play(177'500_ms,    178'000_ms, BACKGROUND_ZOOM, "30"_pic,         "40"_pic,         SCREEN,     &BZ_MAIN),
    play(178'000_ms,    178'500_ms, BACKGROUND_ZOOM, "40"_pic,         "11"_pic,         SCREEN,     &BZ_MAIN),
    play(178'500_ms,    179'000_ms, BACKGROUND_ZOOM, "11"_pic,         "21"_pic,         SCREEN,     &BZ_MAIN),
    play(179'000_ms,    179'500_ms, BACKGROUND_ZOOM, "21"_pic,         "31"_pic,         SCREEN,     &BZ_MAIN),
    play(179'500_ms,    180'000_ms, BACKGROUND_ZOOM, "31"_pic,         "black"_pic,      SCREEN,     &BZ_MAIN),
    TRACK_CLOSE,
};

}  // namespace score
