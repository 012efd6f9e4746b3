// Background zoom and the single-picture zoom against per-pixel references of
// their formulas, the crossfade's ends, and their checks in their order.
#include "effects/texture/background_zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/effect_fixture.h"

namespace {
// Picture 1's zoom crosses 1.0 near t = 0.73 and reaches -0.1 at t = 1, which the mirror turns
// into 2.1. Brightness holds at 0.6, so with this record the crossfade is the one thing that
// changes the colours over time.
constexpr BackgroundZoomParams MOSTLY{.zoom1From = 4.0f, .zoom1To = -0.1f, .zoom2From = 8.1f, .zoom2To = 4.0f,
                                      .drift = 20.0f, .brightFrom = 0.6f, .brightTo = 0.6f};
// Picture 1 falls through zoom 1.0 near t = 0.517 and grows back to 3.8.
constexpr BackgroundZoomParams MIRRORED{4.0f, -1.8f, 8.1f, 4.0f, 20.0f, 0.45f, 1.0f};
// In microseconds, the same unit as the elapsed times below: 1250000 is t = 0.25.
constexpr std::int32_t DURATION = 5000000;

// The division runs in double and is rounded once to float. The result is not clamped, so an
// elapsed time of 6500000 gives t = 1.3 and the formulas run on past their end values.
float progress(std::int32_t elapsed, std::int32_t duration) {
    return static_cast<float>(static_cast<double>(elapsed) / duration);
}

// One palette word with every byte passed through f.
template <class F>
std::uint32_t per_byte(std::uint32_t word, F f) {
    // f must return 0 to 255, because a larger result would spill into the next byte's bits. The
    // top byte goes through f like the other three.
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= static_cast<std::uint32_t>(f((word >> (8 * k)) & 0xFF)) << (8 * k);
    return out;
}

// The texture coordinate after n running float32 steps.
float walk(float start, float step, int n) {
    // Adding step by step gathers float rounding that start + n * step would not have, and near a
    // whole number that difference picks another texel. With n = 0 the step is not used at all.
    for (int k = 0; k < n; ++k) start += step;
    return start;
}
// The cast truncates toward zero and the mask then wraps negatives upwards: -432 becomes 80, since
// -432 + 512 = 80. A coordinate of -0.5 gives texel 0, where flooring would give 127.
int wrap(float coordinate) { return static_cast<int>(coordinate) & 127; }

// Computes the expected frame row by row from the formulas alone. The real picture heights enter
// the zoom arithmetic, but wrapped rows stay within 0 to 127, so a 192-row picture has just its
// first 128 rows sampled.
std::vector<std::uint32_t> reference(const BackgroundZoomParams& p, const Bitmap* s1, const Bitmap* s2, int wd,
                                     int hd, std::int32_t elapsed, std::int32_t duration) {
    const float t = progress(elapsed, duration);
    float z1 = p.zoom1From + (p.zoom1To - p.zoom1From) * t;
    float z2 = p.zoom2From + (p.zoom2To - p.zoom2From) * t;
    const float b = p.brightFrom + (p.brightTo - p.brightFrom) * t;
    // Reflects the zoom about 1.0, so -1.8 becomes 3.8. After this neither zoom is below 1.0, and
    // the coordinate steps below cannot turn negative.
    if (z1 < 1.0f) z1 = 2.0f - z1;
    if (z2 < 1.0f) z2 = 2.0f - z2;
    // The angle is formed in double and just the result is narrowed to float. Columns use 6.28 and
    // rows 6.26, so one shared angle would shift the sampled rows.
    const float c = static_cast<float>(std::cos(static_cast<double>(t) * 6.28));
    const float s = static_cast<float>(std::sin(static_cast<double>(t) * 6.26));
    const float w1 = static_cast<float>(s1->width), h1 = static_cast<float>(s1->height);
    const float w2 = static_cast<float>(s2->width), h2 = static_cast<float>(s2->height);
    // The columns' step is doubled because they start a whole zoomed width to the left, while rows
    // start half a zoomed height up. For a destination one pixel wide or high the divisor is 0,
    // but walk() then takes no steps, so the quotient has no effect.
    const float dx1 = 2.0f * ((w1 * z1 - w1) / static_cast<float>(wd - 1));
    const float dx2 = 2.0f * ((w2 * z2 - w2) / static_cast<float>(wd - 1));
    const float dy1 = (h1 * z1 - h1) / static_cast<float>(hd - 1), dy2 = (h2 * z2 - h2) / static_cast<float>(hd - 1);
    // Truncates the product, then keeps its low byte. Past the end this wraps: 255 at t = 1.3
    // gives 331.5, then 331, then 75.
    auto fade = [t](int i) { return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(i) * t)); };
    // Clamps the low side alone; a value above 255 keeps its low byte. Negative input does occur
    // past the end: byte 101 at t = 1.3 has a fade of 131, leaving -30, which becomes 0.
    auto clampByte = [](float v) { return v < 0.0f ? 0 : static_cast<int>(v) & 0xFF; };
    // Subtracts the truncated share instead of scaling by 1 - t, so at brightness 1 the two shares
    // of equal bytes add up exactly: 255 at t = 0.5 splits into 128 and 127.
    auto fadeOut = [&](std::uint32_t a) { return clampByte(static_cast<float>(static_cast<int>(a) - fade(a)) * b); };
    auto fadeIn = [&](std::uint32_t a) { return clampByte(static_cast<float>(fade(a)) * b); };
    std::vector<std::uint32_t> out;
    for (int y = 0; y < hd; ++y) {
        for (int x = 0; x < wd; ++x) {
            // The grouping of the products follows the formula's rounding order; regrouping them
            // can change the last bit of the start and so the texel.
            const int u1 = wrap(walk((p.drift * c) * z1 - w1 * z1, dx1, x));
            const int u2 = wrap(walk((p.drift * c) * z2 - w2 * z2, dx2, x));
            const int v1 = wrap(walk((p.drift * s) * z1 - (h1 * z1) * 0.5f, dy1, y));
            const int v2 = wrap(walk((p.drift * s) * z2 - (h2 * z2) * 0.5f, dy2, y));
            // Adds whole words, so a byte sum above 255 would carry into the next byte. For t from
            // 0 to 1 and brightness up to 1 the shares stay within 255 together.
            out.push_back(per_byte(s1->palette[s1->indices()[v1 * 128 + u1]], fadeOut) +
                          per_byte(s2->palette[s2->indices()[v2 * 128 + u2]], fadeIn));
        }
    }
    return out;
}

// Draws one frame on a destination of noise, so a pixel left unwritten would show up as a
// mismatch. A fresh state is set up and released around each call.
std::vector<std::uint32_t> render(const BackgroundZoomParams& p, Bitmap* s1, Bitmap* s2, int wd, int hd,
                                  std::int32_t elapsed) {
    fx::Pic dst = fx::noise_pic(wd, hd, DEPTH_TRUE, 40);
    const EffectState s = background_zoom_init(&p, nullptr, nullptr, DURATION);
    background_zoom_render(s, s1, s2, dst.get(), elapsed, DURATION);
    BACKGROUND_ZOOM.deinit(s);
    // Copies the pixels out while dst still exists. The range takes the rows to lie back to back,
    // wd words apart.
    return {dst->words(), dst->words() + wd * hd};
}
}  // namespace

TEST(BackgroundZoom, InitStoresDriftAfterTheBrightness) {
    // The duration of 777 differs from DURATION, so the stored value can be traced to this
    // argument.
    const EffectState s = background_zoom_init(&MIRRORED, nullptr, nullptr, 777);
    // Eight words in the state's order: the zooms, the brightness, then drift
    // and the duration.
    const float zoomsBrightnessDrift[7] = {4.0f, -1.8f, 8.1f, 4.0f, 0.45f, 1.0f, 20.0f};
    const BackgroundZoomState& st = s.as<BackgroundZoomState>();
    // Rules out padding and extra members, so the seven floats compared below plus the duration
    // account for the whole state.
    static_assert(sizeof st == 8 * 4);
    EXPECT_EQ(std::memcmp(&st, zoomsBrightnessDrift, sizeof zoomsBrightnessDrift), 0);
    EXPECT_EQ(st.duration_us, 777);
    BACKGROUND_ZOOM.deinit(s);
}

// Two records (one falling through zoom 1.0), several times up to and past
// the end, a picture taller than 128 rows, and destinations down to 1 x 1.
TEST(BackgroundZoom, MatchesReference) {
    fx::Pic s1 = fx::noise_pic(128, 128, DEPTH_CLUT, 41);
    fx::Pic s2 = fx::noise_pic(128, 192, DEPTH_CLUT, 42);
    // At 2585000 MIRRORED has zoom 4 - 5.8 * 0.517 = 1.0014, just before the mirror sets in; at
    // 4000000 it has -0.64, mirrored to 2.64. The 1 x 1 case reaches the division by width - 1 =
    // 0.
    const struct {
        const BackgroundZoomParams* p;
        int w, h;
        std::int32_t elapsed;
    } cases[] = {
        {&MOSTLY, 160, 128, 0},         {&MOSTLY, 160, 128, 1250000},  {&MOSTLY, 160, 128, 4999000},
        {&MOSTLY, 160, 128, 6500000},   {&MIRRORED, 160, 128, 2585000}, {&MIRRORED, 160, 128, 4000000},
        {&MIRRORED, 33, 17, 3100000},   {&MIRRORED, 256, 3, 900000},   {&MOSTLY, 1, 1, 2000000},
    };
    for (const auto& c : cases) {
        const auto got = render(*c.p, s1.get(), s2.get(), c.w, c.h, c.elapsed);
        const auto want = reference(*c.p, s1.get(), s2.get(), c.w, c.h, c.elapsed, DURATION);
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << c.w << "x" << c.h << " at " << c.elapsed << " pixel " << i;
    }
}

// A picture whose texel (row, column) has index column + 2 row and whose
// palette gives every index a colour of its own.
fx::Pic coded_picture() {
    // The index is cut to 8 bits: row 127, column 127 gives 381, stored as 125. Stepping one row
    // down and two columns left gives the same index, so a mix-up of that kind would not show.
    fx::Pic p = fx::make_pic(128, 128, DEPTH_CLUT);
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column)
            p->indices()[row * 128 + column] = static_cast<std::uint8_t>(column + 2 * row);
    // Low six bits and top two bits go to separate components, which keeps the 256 colours
    // distinct: index 130 becomes (2, 2, 1).
    for (int i = 0; i < 256; ++i) p->palette[i] = p->basePalette[i] = fx::rgb(i & 63, i >> 6, 1);
    return p;
}

// Worked out by hand for the start of an entry at brightness 1, where only
// picture 1 shows (picture 2's share is 0) at zoom 4: the drift is (20, 0);
// columns start at 20 * 4 - 128 * 4 = -432, column 80 once wrapped, and step
// by 2 (512 - 128) / 159 = 4.83 (columns 85 and 90 next); rows start at
// -128 * 4 / 2 = -256, row 0, and step by (512 - 128) / 127 = 3.024 (rows 4
// and 7 next).
TEST(BackgroundZoom, NamedPointsAtTheStart) {
    constexpr BackgroundZoomParams bright{.zoom1From = 4.0f, .zoom1To = -1.8f, .zoom2From = 9.8f, .zoom2To = 4.0f,
                                          .drift = 20.0f, .brightFrom = 1.0f, .brightTo = 1.0f};
    const fx::Pic s1 = coded_picture();
    // Noise here would disturb the named colours if picture 2 had any share at t = 0.
    const fx::Pic s2 = fx::noise_pic(128, 128, DEPTH_CLUT, 46);
    const auto frame = render(bright, s1.get(), s2.get(), 160, 128, 0);
    const auto texel = [&](int row, int column) { return s1->palette[(column + 2 * row) & 255]; };
    EXPECT_EQ(frame[0], texel(0, 80));
    EXPECT_EQ(frame[1], texel(0, 85));
    EXPECT_EQ(frame[2], texel(0, 90));
    // Row 1 starts at word 160. Its coordinate, -256 + 3.024 = -252.976, truncates to -252 and
    // wraps to row 4; flooring would give row 3.
    EXPECT_EQ(frame[160], texel(4, 80));
    EXPECT_EQ(frame[320], texel(7, 80));
}

// At the start picture 2's palette is all zero, at the end picture 1's; a
// zoom of exactly 1.0 shows one texel per layer.
TEST(BackgroundZoom, CrossfadeEndsAndUnitZoom) {
    fx::Pic a = fx::noise_pic(128, 128, DEPTH_CLUT, 43);
    fx::Pic b = fx::noise_pic(128, 128, DEPTH_CLUT, 44);
    fx::Pic c = fx::noise_pic(128, 128, DEPTH_CLUT, 45);
    // Swapping the picture whose share is 0 must leave the frame unchanged: picture 2 at the start
    // here, picture 1 at the end on the next line.
    EXPECT_EQ(render(MOSTLY, a.get(), b.get(), 160, 128, 0), render(MOSTLY, a.get(), c.get(), 160, 128, 0));
    EXPECT_EQ(render(MOSTLY, a.get(), c.get(), 160, 128, DURATION), render(MOSTLY, b.get(), c.get(), 160, 128, DURATION));

    // At zoom 1.0 the coordinate steps are (w - w) / (width - 1) = 0, so the drift selects which
    // texel fills the frame but cannot vary it across pixels.
    const BackgroundZoomParams unit{1.0f, 1.0f, 1.0f, 1.0f, 5.5f, 1.0f, 1.0f};
    const auto frame = render(unit, a.get(), b.get(), 160, 128, 1700000);
    for (const std::uint32_t p : frame) ASSERT_EQ(p, frame[0]);
}

TEST(BackgroundZoom, FatalChecksInOrder) {
    // The height is really a minimum: 128 x 192 is accepted in MatchesReference, while 100 and 127
    // rows are refused here.
    const char* size = "background source pic must be 128x128";
    const char* depth = "back check cbitmaps";
    const char* dest = "background dest pic must be at most 256 pixels wide";
    struct Pic {
        std::int32_t w, h, depth;
    };
    // Each row breaks one condition, except the one with both a wide second picture and a wrong
    // destination depth, which pins down that sizes are reported first.
    const struct {
        Pic s1, s2, dst;
        const char* message;
    } cases[] = {
        {{127, 128, 8}, {128, 128, 8}, {160, 128, 18}, size},
        {{128, 128, 8}, {256, 128, 8}, {160, 128, 18}, size},
        {{160, 128, 8}, {128, 128, 8}, {160, 128, 18}, size},
        {{128, 100, 8}, {128, 128, 8}, {160, 128, 18}, size},  // too short to read 128 rows
        {{128, 128, 8}, {128, 127, 8}, {160, 128, 18}, size},
        {{128, 128, 8}, {160, 128, 8}, {160, 128, 8}, size},  // sizes before depths
        {{128, 128, 8}, {128, 128, 8}, {160, 128, 8}, depth},
        {{128, 128, 18}, {128, 128, 8}, {160, 128, 18}, depth},
        {{128, 128, 8}, {128, 128, 18}, {160, 128, 18}, depth},
        {{128, 128, 8}, {128, 128, 8}, {257, 128, 18}, dest},
    };
    // One state serves all the cases, so a refused render must leave it usable for the next.
    const EffectState s = background_zoom_init(&MOSTLY, nullptr, nullptr, DURATION);
    for (const auto& c : cases) {
        fx::Pic s1 = fx::noise_pic(c.s1.w, c.s1.h, c.s1.depth, 46);
        fx::Pic s2 = fx::noise_pic(c.s2.w, c.s2.h, c.s2.depth, 47);
        const fx::Pic dst = fx::noise_pic(c.dst.w, c.dst.h, c.dst.depth, 48);
        fx::expect_fatal([&] { background_zoom_render(s, s1.get(), s2.get(), dst.get(), 1000000, DURATION); },
                         c.message, dst.get());
    }
    BACKGROUND_ZOOM.deinit(s);
}

// The single-picture zoom runs its columns from W z downwards and does not
// mirror below 1.0.
TEST(SinglePictureZoom, MatchesReference) {
    fx::Pic src = fx::noise_pic(128, 150, DEPTH_CLUT, 48);
    const struct {
        ZoomParams p;
        int w, h;
        std::int32_t elapsed;
    } cases[] = {
        {{1.0f, 5.0f}, 160, 128, 0}, {{1.0f, 5.0f}, 160, 128, 3000000}, {{3.0f, -2.0f}, 160, 128, 4500000},
        {{0.5f, 2.5f}, 47, 9, 7000000},
    };
    for (const auto& c : cases) {
        fx::Pic trueDst = fx::noise_pic(c.w, c.h, DEPTH_TRUE, 49);
        fx::Pic clutDst = fx::noise_pic(c.w, c.h, DEPTH_CLUT, 50);
        // The same state then draws to both destination depths, so the two results can be compared
        // with one set of coordinates.
        const EffectState s = ZOOM.init(&c.p, nullptr, nullptr, DURATION);
        EXPECT_EQ(s.as<ZoomState>().duration_us, DURATION);
        zoom_render(s, src.get(), nullptr, trueDst.get(), c.elapsed, DURATION);
        zoom_render(s, src.get(), nullptr, clutDst.get(), c.elapsed, DURATION);
        ZOOM.deinit(s);
        const float t = progress(c.elapsed, DURATION);
        // Without the mirror, {3, -2} at t = 0.9 gives zoom -1.5: columns start at -192 and climb,
        // and rows start at 112.5 and fall.
        const float z = c.p.zoomFrom + (c.p.zoomTo - c.p.zoomFrom) * t;
        const float w = 128.0f, h = 150.0f;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const int u = wrap(walk(w * z, 2.0f * ((w - w * z) / static_cast<float>(c.w - 1)), x));
                const int v = wrap(walk(-(h * z) * 0.5f, (h * z - h) / static_cast<float>(c.h - 1), y));
                const std::uint8_t texel = src->indices()[v * 128 + u];
                // A true-colour destination receives the palette's colour, a CLUT destination the
                // raw index.
                ASSERT_EQ(trueDst->words()[y * c.w + x], src->palette[texel]) << x << "," << y;
                ASSERT_EQ(clutDst->indices()[y * c.w + x], texel) << x << "," << y;
            }
        }
        // The indices mean nothing without the source's palette, so it must replace the noise
        // palette the destination began with.
        for (int i = 0; i < 256; ++i) ASSERT_EQ(clutDst->palette[i], src->palette[i]);
    }
    // With no rows to draw the palette must still be copied, so that copy cannot depend on the row
    // loop running.
    fx::Pic noRows = fx::noise_pic(160, 0, DEPTH_CLUT, 51);
    const ZoomParams p{2.0f, 2.0f};
    const EffectState s = ZOOM.init(&p, nullptr, nullptr, DURATION);
    zoom_render(s, src.get(), nullptr, noRows.get(), 0, DURATION);
    ZOOM.deinit(s);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(noRows->palette[i], src->palette[i]);
}

// By hand, at zoom 2 on a 160 x 128 destination: columns run from 128 * 2 =
// 256 (column 0) down by 2 (128 - 256) / 159 = -1.61 (columns 126, 124); rows
// from -256 / 2 = -128 (row 0) up by (256 - 128) / 127 = 1.008 (rows 2, 3).
TEST(SinglePictureZoom, NamedPoints) {
    const fx::Pic src = coded_picture();
    const fx::Pic dst = fx::noise_pic(160, 128, DEPTH_TRUE, 54);
    // Equal ends hold the zoom at 2 whatever the elapsed time.
    const ZoomParams two{2.0f, 2.0f};
    const EffectState s = ZOOM.init(&two, nullptr, nullptr, DURATION);
    zoom_render(s, src.get(), nullptr, dst.get(), 1000000, DURATION);
    ZOOM.deinit(s);
    const auto texel = [&](int row, int column) { return src->palette[(column + 2 * row) & 255]; };
    EXPECT_EQ(dst->words()[0], texel(0, 0));
    // 256 - 1.61 = 254.39 truncates to 254, and 254 - 128 = 126.
    EXPECT_EQ(dst->words()[1], texel(0, 126));
    EXPECT_EQ(dst->words()[2], texel(0, 124));
    // -128 + 1.008 = -126.992 truncates to -126, which wraps to row 2.
    EXPECT_EQ(dst->words()[160], texel(2, 0));
    EXPECT_EQ(dst->words()[320], texel(3, 0));
}

TEST(SinglePictureZoom, FatalChecksInOrder) {
    const char* size = "background source pic must be 128x128";
    const char* depth = "zoom check cbitmaps";
    // The 256-wide true-colour source breaks both size and depth and must report the size. Depth
    // 16 stands for a destination that is neither of the two accepted kinds.
    const struct {
        std::int32_t srcW, srcH, srcDepth, dstW, dstDepth;
        const char* message;
    } cases[] = {
        {127, 128, DEPTH_CLUT, 160, DEPTH_TRUE, size},
        {128, 64, DEPTH_CLUT, 160, DEPTH_TRUE, size},
        {256, 128, DEPTH_TRUE, 160, DEPTH_CLUT, size},
        {128, 128, DEPTH_TRUE, 160, DEPTH_TRUE, depth},
        {128, 128, DEPTH_TRUE, 160, DEPTH_CLUT, depth},
        {128, 128, DEPTH_CLUT, 160, 16, depth},
        {128, 128, DEPTH_CLUT, 257, DEPTH_CLUT, "background dest pic must be at most 256 pixels wide"},
    };
    const ZoomParams p{1.5f, 3.0f};
    const EffectState s = ZOOM.init(&p, nullptr, nullptr, DURATION);
    for (const auto& c : cases) {
        fx::Pic src = fx::noise_pic(c.srcW, c.srcH, c.srcDepth, 52);
        // The palette of a CLUT destination is checked untouched too.
        const fx::Pic dst = fx::noise_pic(c.dstW, 128, c.dstDepth, 53);
        fx::expect_fatal([&] { zoom_render(s, src.get(), nullptr, dst.get(), 1000000, DURATION); }, c.message,
                         dst.get());
    }
    ZOOM.deinit(s);
}
