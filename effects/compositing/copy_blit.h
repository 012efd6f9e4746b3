// What the four moving-rectangle blits share: the rectangle record and its
// placement and clipping, the fade record and its level over time.
#pragma once
#include <cstddef>
#include <cstdint>

struct Bitmap;

// A source rectangle and a destination rectangle (inclusive corners, pixels),
// each moving linearly over the entry. Their top-left corners are aligned and
// the smaller width and height are copied.
struct CopyParams {
    std::int32_t srcX0 = 0;
    std::int32_t srcY0 = 0;
    std::int32_t srcX1 = 0;
    std::int32_t srcY1 = 0;
    std::int32_t dstX0 = 0;
    std::int32_t dstY0 = 0;
    std::int32_t dstX1 = 0;
    std::int32_t dstY1 = 0;
    float srcMoveX = 0;  // pixels travelled over the whole duration
    float srcMoveY = 0;
    float dstMoveX = 0;
    float dstMoveY = 0;
};

// The rectangle record, then the level: a linear ramp plus two sine waves,
// clamped to 0..1.
struct CopyFadeParams {
    CopyParams rect = {};
    float levelBase = 0;   // level at the entry's start, before the waves
    float levelSlope = 0;  // change of the level over the whole duration
    float wave1Amp = 0;
    float wave1Freq = 0;   // cycles per second
    float wave2Amp = 0;
    float wave2Freq = 0;   // cycles per second
};
static_assert(sizeof(CopyFadeParams) == 18 * 4, "eighteen 32-bit fields, the rectangle's twelve first");

// The clipped copy: h rows of w pixels from source (sx0 + c, sy0 + r) to
// destination (dx0 + c, dy0 + r), rows top to bottom, each left to right.
// w < 0 or h < 0 means nothing is visible; w == 0 or h == 0 is visible but
// empty (the blits still check depths then).
struct CopyRegion {
    std::int32_t sx0 = 0, sy0 = 0;  // source origin
    std::int32_t dx0 = 0, dy0 = 0;  // destination origin
    std::int32_t w = 0, h = 0;      // size

    bool visible() const { return w >= 0 && h >= 0; }
};

// The region as runs of pixels that follow one another in both bitmaps:
// put(source offset, destination offset, n) for each run, top to bottom,
// offsets in pixels from each bitmap's first pixel. A region as wide as both
// bitmaps is one run, since its rows follow one another in both; any other
// is a run per row. For loops that work pixel by pixel in order, which then
// run once over a whole screen instead of once per row.
template <class Put>
void for_each_run(const CopyRegion& r, std::int32_t srcWidth, std::int32_t dstWidth, Put put) {
    if (r.w == srcWidth && r.w == dstWidth) {  // then sx0 = dx0 = 0
        put(std::ptrdiff_t(r.sy0) * srcWidth, std::ptrdiff_t(r.dy0) * dstWidth, r.w * r.h);
        return;
    }
    for (std::int32_t row = 0; row < r.h; ++row)
        put(std::ptrdiff_t(r.sy0 + row) * srcWidth + r.sx0, std::ptrdiff_t(r.dy0 + row) * dstWidth + r.dx0, r.w);
}

// Places rect at fraction f of its duration (motions truncated toward zero)
// and clips it against both bitmaps; a visible region lies inside both.
CopyRegion copy_clip(const CopyParams& rect, float f, const Bitmap* src, const Bitmap* dst);

// The level at fraction f of the entry, elapsed_us into it: levelBase +
// f * levelSlope plus the two waves (double-precision sines every call),
// clamped to 0..1. float32 arithmetic, each step rounded.
float fade_level(const CopyFadeParams& record, float f, std::int32_t elapsed_us);

// A palette seen at a level, once per frame so that pixel loops stay integer:
// every byte of the 256 packed entries (byte 0 included) times level in
// float32, truncated toward zero. palette and out hold 256 entries.
void scale_palette(const std::uint32_t* palette, float level, std::uint32_t* out);

// The depth rule of Copytrans and CopyXfade, checked once the rectangle is
// visible: a CLUT source onto a truecolour destination is drawn (true); the
// truecolour-to-truecolour, truecolour-to-CLUT and CLUT-to-CLUT pairs end the
// run; any other pair draws nothing (false).
bool copytrans_depths_ok(const Bitmap* src, const Bitmap* dst);
