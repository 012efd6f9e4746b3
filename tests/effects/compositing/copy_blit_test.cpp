// copy_clip against a brute-force placement, its named edges and the
// scrollers of the timeline; fade_level's ramp, waves and clamps; the
// per-frame palette scaling.
#include "effects/compositing/copy_blit.h"

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;
using Pair = std::tuple<int, int, int, int>;  // source x, y, destination x, y

// Every pair of aligned pixels (the rectangles' top-left corners together, the
// smaller extent) that lies inside both bitmaps.
std::set<Pair> brute_force(const CopyParams& p, float f, int sw, int sh, int dw, int dh) {
    // The product is cut toward zero before it is added to the corner. A move of 0.5 * -703.2 =
    // -351.6 becomes -351, so a corner at 400 lands on 49; adding first and truncating afterwards
    // would give 48.
    const int msx = int(std::trunc(f * p.srcMoveX)), msy = int(std::trunc(f * p.srcMoveY));
    const int mdx = int(std::trunc(f * p.dstMoveX)), mdy = int(std::trunc(f * p.dstMoveY));
    const int sx = p.srcX0 + msx, sy = p.srcY0 + msy, dx = p.dstX0 + mdx, dy = p.dstY0 + mdy;
    // Both corners belong to the rectangle, hence the + 1: columns 0 to 127 are 128 columns. A
    // second corner that lies before the first gives a count of 0 or less, so the loops do not run
    // and the set stays empty.
    const int cols = std::min(p.srcX1 - p.srcX0, p.dstX1 - p.dstX0) + 1;
    const int rows = std::min(p.srcY1 - p.srcY0, p.dstY1 - p.dstY0) + 1;
    std::set<Pair> pairs;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Source and destination advance together, so a pixel that falls outside one bitmap
            // drops its partner in the other as well.
            const int x = sx + c, y = sy + r, u = dx + c, v = dy + r;
            if (x >= 0 && y >= 0 && u >= 0 && v >= 0 && x < sw && y < sh && u < dw && v < dh)
                pairs.insert({x, y, u, v});
        }
    return pairs;
}

// Expands a region into the kind of set brute_force returns. A region with w and h of -1 and one
// with no rows both come out empty, so comparing sets cannot tell invisible from visible but
// empty; NamedEdges checks that difference.
std::set<Pair> pairs_of(const CopyRegion& r) {
    std::set<Pair> pairs;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) pairs.insert({r.sx0 + x, r.sy0 + y, r.dx0 + x, r.dy0 + y});
    return pairs;
}

void expect_inside(const CopyRegion& r, const Bitmap* s, const Bitmap* d) {
    // A region without pixels copies nothing, so its origin is not held to the bitmaps.
    if (!r.visible() || r.w == 0 || r.h == 0) return;
    EXPECT_GE(r.sx0, 0);
    EXPECT_GE(r.sy0, 0);
    EXPECT_GE(r.dx0, 0);
    EXPECT_GE(r.dy0, 0);
    // w and h are counts, so origin plus count may equal the size: sx0 = 32 with w = 128 just fits
    // a width of 160.
    EXPECT_LE(r.sx0 + r.w, s->width);
    EXPECT_LE(r.sy0 + r.h, s->height);
    EXPECT_LE(r.dx0 + r.w, d->width);
    EXPECT_LE(r.dy0 + r.h, d->height);
}

TEST(CopyClip, MatchesBruteForceOnRandomRectanglesAndStaysInside) {
    std::mt19937 rng(7);
    // Corners from -30 to 60 against bitmaps of 1 to 40 pixels a side give rectangles that stick
    // out on any side, miss the bitmap entirely or have their corners reversed.
    std::uniform_int_distribution<int> coord(-30, 60), move(-40, 40), size(1, 40);
    std::uniform_real_distribution<float> frac(0.0f, 1.0f);
    for (int i = 0; i < 3000; ++i) {
        Pic s = make_pic(size(rng), size(rng), DEPTH_CLUT), d = make_pic(size(rng), size(rng), DEPTH_TRUE);
        CopyParams p{coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng), coord(rng),
                     float(move(rng)) + 0.5f, float(move(rng)), float(move(rng)), float(move(rng)) - 0.25f};
        const float f = frac(rng);
        const CopyRegion r = copy_clip(p, f, s.get(), d.get());
        ASSERT_EQ(pairs_of(r), brute_force(p, f, s->width, s->height, d->width, d->height)) << i;
        expect_inside(r, s.get(), d.get());
    }
}

TEST(CopyClip, NamedEdges) {
    struct Case {
        const char* what;
        CopyParams rect;
        float f;
        std::int32_t sw, sh;
        CopyRegion want;  // w, h of -1 when nothing is visible
    };
    // Two rows traced. "left of the source" loses the 10 columns before the picture, so it starts
    // at destination column 10 and keeps 138 - 10 = 128 columns. "... on a shorter picture" moves
    // by trunc(0.5 * 777.6) = 388 to row 950 + 388 = 1338, which leaves 1400 - 1338 = 62 rows.
    const Case cases[] = {
        {"128x128 picture at columns 16..143", {0, 0, 127, 127, 16, 0, 159, 127}, 0.0f, 128, 128,
         {0, 0, 16, 0, 128, 128}},
        {"left of the source", {-10, 0, 127, 127, 0, 0, 159, 127}, 0.0f, 128, 128, {0, 0, 10, 0, 128, 128}},
        {"above the destination", {0, 0, 127, 127, 0, -5, 159, 127}, 0.0f, 128, 128, {0, 5, 0, 0, 128, 123}},
        {"bottom row beyond the picture", {0, 100, 127, 300, 0, 0, 159, 127}, 0.0f, 128, 128,
         {0, 100, 0, 0, 128, 28}},
        {"wholly below the picture", {0, 200, 127, 300, 0, 0, 159, 127}, 0.0f, 128, 128, {0, 0, 0, 0, -1, -1}},
        {"one row past the bottom edge is visible but empty", {0, 128, 127, 200, 0, 0, 159, 127}, 0.0f, 128, 128,
         {0, 128, 0, 0, 128, 0}},
        {"motion 431.9 truncates to 431", {0, 0, 159, 127, 0, 0, 159, 127, 0, 863.8f}, 0.5f, 160, 1000,
         {0, 431, 0, 0, 160, 128}},
        {"motion -351.6 truncates to -351", {0, 400, 159, 527, 0, 0, 159, 127, 0, -703.2f}, 0.5f, 160, 1000,
         {0, 49, 0, 0, 160, 128}},
        {"the end scroller of Copyadd halfway", {0, 950, 159, 1728, 0, 0, 159, 127, 0, 777.6f}, 0.5f, 160, 1729,
         {0, 1338, 0, 0, 160, 128}},
        {"... on a shorter picture", {0, 950, 159, 1728, 0, 0, 159, 127, 0, 777.6f}, 0.5f, 160, 1400,
         {0, 1338, 0, 0, 160, 62}},
        {"a destination moving right", {0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 100.0f, 0}, 0.25f, 160, 128,
         {0, 0, 25, 0, 135, 128}},
    };
    for (const Case& c : cases) {
        Pic s = make_pic(c.sw, c.sh, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
        const CopyRegion r = copy_clip(c.rect, c.f, s.get(), d.get());
        SCOPED_TRACE(c.what);
        // A region of 128 columns and no rows must still report itself visible; only the rows
        // marked -1 must not. For those the comparison below is skipped, as their other fields are
        // mere fillers.
        EXPECT_EQ(r.visible(), c.want.w >= 0);
        if (!c.want.visible()) continue;
        EXPECT_EQ(std::tuple(r.sx0, r.sy0, r.dx0, r.dy0, r.w, r.h),
                  std::tuple(c.want.sx0, c.want.sy0, c.want.dx0, c.want.dy0, c.want.w, c.want.h));
    }
}

TEST(CopyClip, ScrollerCMovesTheDestinationOriginAndStaysInsideForEveryFraction) {
    // (175, 511)-(335, 639) moving by (-319, -639): at the end the source corner
    // lies at (-144, -128), so the destination origin moves instead.
    const CopyParams rect{175, 511, 335, 639, 0, 0, 159, 127, -319.0f, -639.0f, 0, 0};
    // 336x640 just holds the inclusive corner (335, 639). The two 160-wide pictures end before
    // column 175, so nothing can be copied from them until the motion has brought the source
    // origin left of column 160.
    for (auto [sw, sh] : {std::pair{336, 640}, std::pair{160, 1056}, std::pair{160, 128}}) {
        Pic s = make_pic(sw, sh, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
        // Both ends, 0 and 1, are included. The longer motion advances 639 / 13000, about 0.05 of
        // a row, per step, so no whole-pixel offset is skipped.
        for (int i = 0; i <= 13000; ++i) {
            const float f = float(i) / 13000.0f;
            const CopyRegion r = copy_clip(rect, f, s.get(), d.get());
            expect_inside(r, s.get(), d.get());
            // expect_inside uses checks that do not stop the test. Leaving here names the fraction
            // and picture once instead of repeating the failure for thousands of steps.
            if (HasFailure()) FAIL() << "f=" << f << " on " << sw << "x" << sh;
        }
    }
    Pic s = make_pic(336, 640, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
    // The source origin is then (175 - 287, 511 - 575) = (-112, -64). Raising it to 0 pushes the
    // destination to (112, 64) and leaves 160 - 112 = 48 columns and 128 - 64 = 64 rows.
    const CopyRegion late = copy_clip(rect, 0.9f, s.get(), d.get());  // offsets -287, -575
    EXPECT_EQ(std::tuple(late.sx0, late.sy0, late.dx0, late.dy0, late.w, late.h),
              std::tuple(0, 0, 112, 64, 48, 64));
    const CopyRegion end = copy_clip(rect, 1.0f, s.get(), d.get());
    // All 128 rows are cut off here, yet the region counts as visible: 16 columns, no rows.
    EXPECT_TRUE(end.visible());
    EXPECT_EQ(std::tuple(end.dx0, end.dy0, end.w, end.h), std::tuple(144, 128, 16, 0));
}

// The runs cover the region's pixel pairs in row order; a region as wide as
// both bitmaps is one run, any other a run per row.
TEST(ForEachRun, CoversTheRegionInRowOrderInOneRunWhenItSpansBothWidths) {
    struct Case {
        CopyRegion r;
        int srcWidth, dstWidth;
        std::size_t runs;
    };
    const Case cases[] = {
        {{0, 5, 0, 2, 160, 128}, 160, 160, 1},  // a scroller over the whole screen
        {{0, 0, 0, 0, 160, 0}, 160, 160, 1},    // no rows: one empty run
        {{0, 5, 0, 2, 160, 3}, 160, 200, 3},    // narrower than the destination
        {{0, 5, 0, 2, 160, 3}, 200, 160, 3},    // narrower than the source
        {{4, 1, 7, 2, 10, 4}, 20, 20, 4},       // inside both
    };
    for (const Case& c : cases) {
        std::vector<Pair> got;
        std::size_t runs = 0;
        // from and to count pixels from the start of each bitmap, so the remainder by the width is
        // x and the quotient is y. In a 160-wide bitmap a run starting at 800 is at (0, 5), and
        // its pixel 160 is at (0, 6), so one long run yields the same pairs as separate rows.
        for_each_run(c.r, c.srcWidth, c.dstWidth, [&](std::ptrdiff_t from, std::ptrdiff_t to, std::int32_t n) {
            ++runs;
            for (std::int32_t i = 0; i < n; ++i)
                got.push_back({int((from + i) % c.srcWidth), int((from + i) / c.srcWidth), int((to + i) % c.dstWidth),
                               int((to + i) / c.dstWidth)});
        });
        std::vector<Pair> want;
        for (int y = 0; y < c.r.h; ++y)
            for (int x = 0; x < c.r.w; ++x) want.push_back({c.r.sx0 + x, c.r.sy0 + y, c.r.dx0 + x, c.r.dy0 + y});
        // Vectors rather than sets, so a wrong order or a pixel copied twice also fails.
        EXPECT_EQ(got, want) << c.r.w << "x" << c.r.h << " from width " << c.srcWidth << " to " << c.dstWidth;
        // The pixels do not show how they were split into runs, so the number of calls is compared
        // separately.
        EXPECT_EQ(runs, c.runs) << c.r.w << "x" << c.r.h << " from width " << c.srcWidth << " to " << c.dstWidth;
    }
}

TEST(FadeLevel, RampClampsAndWaves) {
    struct Case {
        const char* what;
        CopyFadeParams rec;
        float f;
        std::int32_t elapsed_us;
        float want;
        float tolerance;
    };
    // f drives the ramp and the elapsed time drives the waves. At 0.5 s a frequency of 0.25 gives
    // a phase of pi / 4, so the level is -1 + 2 * 0.70711 = 0.41421; at 3 s it is -1 - 2 = -3,
    // which clamps to 0.
    const Case cases[] = {
        {"ramp start", {.levelBase = 0, .levelSlope = 1}, 0.0f, 0, 0.0f, 0},
        {"ramp halfway", {.levelBase = 0, .levelSlope = 1}, 0.5f, 500000, 0.5f, 0},
        {"above 1 clamps", {.levelBase = 0.5f, .levelSlope = 1}, 0.75f, 750000, 1.0f, 0},
        {"below 0 clamps", {.levelBase = 1, .levelSlope = -2}, 0.75f, 750000, 0.0f, 0},
        {"base alone at elapsed 0", {.levelBase = 0.3f, .wave1Amp = 5, .wave1Freq = 1, .wave2Amp = 5, .wave2Freq = 3},
         0.0f, 0, 0.3f, 0},
        {"scroller wave at 0.5 s", {.levelBase = -1, .wave1Amp = 2, .wave1Freq = 0.25f}, 0.1f, 500000, 0.41421354f,
         0},
        {"scroller wave at its peak, 1 s", {.levelBase = -1, .wave1Amp = 2, .wave1Freq = 0.25f}, 0.1f, 1000000, 1.0f,
         0},
        {"scroller wave in its trough, 3 s", {.levelBase = -1, .wave1Amp = 2, .wave1Freq = 0.25f}, 0.1f, 3000000,
         0.0f, 0},
        {"second wave alone", {.levelBase = 0.5f, .wave2Amp = 0.25f, .wave2Freq = 0.25f}, 0.0f, 1000000, 0.75f,
         1e-7f},
        // 2 pi written with eight digits is a little short: after 100 s the
        // wave is 1.8e-7 before its zero, which a float at 0.5 still shows.
        {"the phase constant after 100 s", {.levelBase = 0.5f, .wave1Amp = 1, .wave1Freq = 0.25f}, 0.0f, 100000000,
         0.49999982f, 0},
    };
    for (const Case& c : cases) {
        // A tolerance of 0 demands the exact float, so even a reordered expression that rounds
        // differently can fail.
        EXPECT_NEAR(fade_level(c.rec, c.f, c.elapsed_us), c.want, c.tolerance) << c.what;
    }
}

TEST(ScalePalette, EveryByteTimesTheLevelTruncated) {
    std::uint32_t palette[256], out[256];
    // The multiplication copies i into all four bytes, 200 becoming 0xC8C8C8C8, so bytes above 63
    // are scaled too.
    for (int i = 0; i < 256; ++i) palette[i] = std::uint32_t(i) * 0x01010101u;
    // Four different fields, because entries with equal bytes would not show a field written to
    // the wrong place.
    palette[1] = rgb(63, 10, 1, 7);
    for (float level : {0.0f, 0.5f, 0.8f, 1.0f}) {
        scale_palette(palette, level, out);
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(field(out[i], k), int(float(field(palette[i], k)) * level)) << level << " " << i;
    }
    scale_palette(palette, 0.5f, out);
    // 31.5 becomes 31, 0.5 becomes 0 and 3.5 becomes 3: cut, not rounded.
    EXPECT_EQ(out[1], rgb(31, 5, 0, 3));
    // Outside 0..1, where no blit's level goes, each product is truncated
    // and keeps its low byte; NaN gives 0.
    scale_palette(palette, 1.5f, out);
    // 300 - 256 = 44 in each byte.
    EXPECT_EQ(out[200], 44u * 0x01010101u);  // 300
    scale_palette(palette, -0.5f, out);
    EXPECT_EQ(out[200], 156u * 0x01010101u);  // -100
    scale_palette(palette, std::nanf(""), out);
    EXPECT_EQ(out[200], 0u);
}

}  // namespace
