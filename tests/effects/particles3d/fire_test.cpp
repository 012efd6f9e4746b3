// The fire texture and rain: spark layouts from the shared generator, the two
// smoothing passes against a plain per-pixel reference, and whole frames of
// fire and rain against a model built from explicit spark stamps.
#include "effects/particles3d/fire.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/lfsr.h"
#include "tests/support/effect_fixture.h"

namespace {

void expect_spark(const Spark& s, Spark e, const char* what) {
    EXPECT_EQ(s.life, e.life) << what;
    EXPECT_EQ(s.col, e.col) << what;
    EXPECT_EQ(s.rowBase, e.rowBase) << what;
    EXPECT_EQ(s.colStep, e.colStep) << what;
    EXPECT_EQ(s.rowStep, e.rowStep) << what;
}

// smooth8 from its definition in picture coordinates: the mean of (x-1, y),
// (x, y), (x, y+1), (x+1, y+1); column x-1 counts 0 in column 0, and the
// column right of the last is the first of the row below (0 past the end).
std::vector<std::uint8_t> smooth8_reference(const std::vector<std::uint8_t>& s, int w, int h) {
    std::vector<std::uint8_t> d(s.size(), 0);
    auto at = [&](int x, int y) { return static_cast<int>(s[static_cast<std::size_t>(y * w + x)]); };
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum = at(x, y);
            if (x > 0) sum += at(x - 1, y) + at(x, y + 1);
            if (x + 1 < w) sum += at(x + 1, y + 1);
            else if (y + 2 < h) sum += at(0, y + 2);
            d[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(sum >> 2);
        }
    }
    return d;
}

// smooth18 per field: the 2x2 box of columns x-1, x in rows y, y+1.
std::vector<std::uint32_t> smooth18_reference(const std::vector<std::uint32_t>& s, int w, int h) {
    std::vector<std::uint32_t> d(s.size(), 0);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                auto field = [&](int xx, int yy) {
                    return xx < 0 ? 0u : (s[static_cast<std::size_t>(yy * w + xx)] >> shift) & 63u;
                };
                const std::uint32_t sum = field(x - 1, y) + field(x, y) + field(x - 1, y + 1) + field(x, y + 1);
                word |= (sum >> 2) << shift;
            }
            d[static_cast<std::size_t>(y * w + x)] = word;
        }
    }
    return d;
}

struct Size {
    int w, h;
};
const Size SIZES[] = {{7, 5}, {256, 256}, {600, 4}, {1, 6}, {13, 3}, {5, 2}, {5, 1}};

}  // namespace

TEST(Sparks, FireLayoutFollowsTheSharedGenerator) {
    lfsr_reset();
    fire_reset_generators();
    fire_init_sparks();
    // From the values 94, 188, 376, 752, 1504, ... of lfsrShared.
    expect_spark(sparks[0], {30, 188, 256, -8, -2048}, "spark 0");
    expect_spark(sparks[1], {129, 130, 12032, 0, -2048}, "spark 1");
    expect_spark(sparks[7], {166, 205, 17152, -4, 0}, "spark 7");
    EXPECT_EQ(lfsr_random(), lfsr16_next(3688));  // 40 steps before this one
    // The noise generators are the fire's and the rain's own: untouched.
    const NoiseGenerators g = fire_generators();
    EXPECT_EQ((std::array{g.lfsrPlaneA, g.lfsrPlaneB, g.lfsrRainA, g.lfsrRainB}), (std::array{7, 76, 6, 47}));
}

TEST(Sparks, RainInitHalvesThePaletteAndLaysSparksOutForItsWidth) {
    lfsr_reset();
    fx::Pic pic = fx::noise_pic(100, 40, DEPTH_CLUT, 1);
    pic->palette[7] = 0x3f213f00;
    pic->basePalette[7] = 0x01020300;
    EXPECT_EQ(rain_init(nullptr, pic.get(), nullptr, 0), STATE_READY);
    expect_spark(sparks[0], {30, 188, 12000, -8, -800}, "spark 0");
    expect_spark(sparks[2], {32, 64, 100, -6, -300}, "spark 2");
    EXPECT_EQ(pic->palette[7], 0x1f101f00u);
    // A second entry on the same picture halves it again; the loaded palette stays.
    rain_init(nullptr, pic.get(), nullptr, 0);
    EXPECT_EQ(pic->palette[7], 0x0f080f00u);
    EXPECT_EQ(pic->basePalette[7], 0x01020300u);
    expect_spark(sparks[0], {145, 162, 6800, 0, -700}, "spark 0, continuing from 3688");
}

TEST(Smooth8, AllWhitePicture) {
    const int w = 6, h = 5;
    for (bool inPlace : {false, true}) {
        std::vector<std::uint8_t> src(w * h, 255), out(w * h, 9);
        std::uint8_t* dst = inPlace ? src.data() : out.data();
        smooth8(src.data(), dst, w, h);
        const std::uint8_t expected[h][w] = {
            {0, 0, 0, 0, 0, 0},
            {127, 255, 255, 255, 255, 255},
            {127, 255, 255, 255, 255, 255},
            {127, 255, 255, 255, 255, 191},  // the byte past the picture counts 0
            {0, 0, 0, 0, 0, 0},
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(dst[y * w + x], expected[y][x]) << x << "," << y << " in place " << inPlace;
    }
}

TEST(Smooth8, MatchesThePerPixelMeanInPlaceAndOutOfPlace) {
    std::mt19937 rng(5);
    for (const Size s : SIZES) {
        std::vector<std::uint8_t> src(static_cast<std::size_t>(s.w * s.h));
        for (auto& b : src) b = static_cast<std::uint8_t>(rng());
        const auto expected = smooth8_reference(src, s.w, s.h);
        std::vector<std::uint8_t> out(src.size(), 77);
        smooth8(src.data(), out.data(), s.w, s.h);
        EXPECT_EQ(out, expected) << s.w << "x" << s.h << " out of place";
        smooth8(src.data(), src.data(), s.w, s.h);
        EXPECT_EQ(src, expected) << s.w << "x" << s.h << " in place";
    }
}

TEST(Smooth18, AllFullFields) {
    const int w = 4, h = 4;
    for (bool inPlace : {false, true}) {
        std::vector<std::uint32_t> src(w * h, 0x3f3f3f3f), out(w * h, 0x01010101);
        std::uint32_t* dst = inPlace ? src.data() : out.data();
        smooth18(src.data(), dst, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t e = (y == 0 || y == h - 1) ? 0u : x == 0 ? 0x1f1f1f1fu : 0x3f3f3f3fu;
                EXPECT_EQ(dst[y * w + x], e) << x << "," << y << " in place " << inPlace;
            }
        }
    }
}

TEST(Smooth18, MatchesThePerFieldMeanInPlaceAndOutOfPlace) {
    std::mt19937 rng(6);
    for (const Size s : SIZES) {
        std::vector<std::uint32_t> src(static_cast<std::size_t>(s.w * s.h));
        for (auto& v : src) v = rng() & CHANNEL_MASK;
        const auto expected = smooth18_reference(src, s.w, s.h);
        std::vector<std::uint32_t> out(src.size(), 0x05050505);
        smooth18(src.data(), out.data(), s.w, s.h);
        EXPECT_EQ(out, expected) << s.w << "x" << s.h << " out of place";
        smooth18(src.data(), src.data(), s.w, s.h);
        EXPECT_EQ(src, expected) << s.w << "x" << s.h << " in place";
    }
}

// One frame of fire against a model: the noise replayed from the two plane
// generators, the sparks' nine bytes given as explicit indices, then smooth8.
TEST(FireUpdate, NoiseSparksAndSmoothingOfOneFrame) {
    fx::Pic tex = fx::noise_pic(256, 256, DEPTH_CLUT, 3);
    lfsr_reset();
    fire_reset_generators({.lfsrPlaneA = 1000, .lfsrPlaneB = 4321});  // n = 200 + (1000 & 255) = 432 bytes of noise
    sparks[0] = {0, 0, 0, 3, 512};            // life 0: goes to -1 and is never renewed
    sparks[1] = {1, 100, 200 * 256, 9, 9};    // life 1: renewed from lfsrShared
    sparks[2] = {10, 255, 0xFF00, -1, -256};  // p = 65535: wraps right and down
    for (int i = 3; i < SPARK_COUNT; ++i) sparks[static_cast<std::size_t>(i)] = sparks[2];

    std::vector<std::uint8_t> expected(tex->indices(), tex->indices() + 65536);
    std::int32_t a = 1000, b = 4321;
    for (int i = 0; i < 432; ++i) {
        a = lfsr16_next(a);
        b = lfsr16_next(b);
        expected[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(b);
    }
    const std::size_t stamps[] = {
        0, 1, 2, 256, 257, 258, 65280, 65279, 65278,                   // spark 0 at p = 0
        51300, 51301, 51302, 51556, 51557, 51558, 51044, 51043, 51042,  // spark 1 at p = 51300
        65535, 0, 1, 255, 256, 257, 65279, 65278, 65277,                // spark 2 at p = 65535
    };
    for (std::size_t i : stamps) expected[i] = 255;
    smooth8(expected.data(), expected.data(), 256, 256);

    fire_update(tex.get());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), tex->indices()));
    EXPECT_EQ(fire_generators().lfsrPlaneA, a);
    EXPECT_EQ(fire_generators().lfsrPlaneB, b);
    EXPECT_EQ(fire_generators().lfsrRainA, 6);
    EXPECT_EQ(lfsr_random(), lfsr16_next(376));  // three steps, for spark 1 only
    expect_spark(sparks[0], {-1, 3, 512, 3, 512}, "life 0");
    // Renewed from 94, 188, 376: life (94 & 31) + 7, steps from 188 and 376.
    expect_spark(sparks[1], {37, 104, 200 * 256, 4, 0}, "renewed");
    expect_spark(sparks[2], {9, 254, 0xFE00, -1, -256}, "wrapping");
}

namespace {

// Rain's frame from its parts: noise replayed from the rain generators, the
// expected drop bytes, smooth8, palette entry 0 from entry 1, the add.
void rain_model(Bitmap* pic, Bitmap* dst, std::int32_t limit, const std::vector<int>& drops,
                std::vector<std::uint8_t>& pixels, std::vector<std::uint32_t>& out) {
    const int n = pic->width * pic->height;
    pixels.assign(pic->indices(), pic->indices() + n);
    std::int32_t a = fire_generators().lfsrRainA, b = fire_generators().lfsrRainB;
    for (int i = 0; i < 100; ++i) {
        a = lfsr16_next(a);
        b = lfsr16_next(b);
        if (a < limit) pixels[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(b);
    }
    for (int i : drops) pixels[static_cast<std::size_t>(i)] = 255;
    smooth8(pixels.data(), pixels.data(), pic->width, pic->height);
    std::vector<std::uint32_t> pal(pic->palette, pic->palette + 256);
    pal[0] = pal[1];
    out.assign(dst->words(), dst->words() + n);
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = sat_add18(out[static_cast<std::size_t>(i)], pal[pixels[static_cast<std::size_t>(i)]]);
}

}  // namespace

TEST(Rain, DropsStopAtTheLimitThenSmoothAndAdd) {
    const int w = 20, h = 12;  // limit = 8 rows = 160 bytes
    fx::Pic pic = fx::noise_pic(w, h, DEPTH_CLUT, 7);
    fx::Pic dst = fx::noise_pic(w, h, DEPTH_TRUE, 8);
    lfsr_reset();
    fire_reset_generators({.lfsrRainA = 77});  // reaches a few indices below 160 within 100 steps
    sparks[0] = {5, 150, 0, 1, 0};     // first row fits, second row starts past the limit
    sparks[1] = {5, 18, 120, 0, 20};   // p = 138: stops at 160 in its second row
    sparks[2] = {1, 0, 0, 0, 0};       // renewed: life 37, colStep 4, rowStep 0
    for (int i = 3; i < SPARK_COUNT; ++i) sparks[static_cast<std::size_t>(i)] = {100, 65000, 0, 0, 0};

    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> out;
    rain_model(pic.get(), dst.get(), 160,
               {150, 151, 152, 153, 138, 139, 140, 141, 158, 159, 0, 1, 2, 3, 20, 21, 22, 23, 40, 41, 42, 43, 60, 61, 62, 63},
               pixels, out);
    rain_render(STATE_READY, pic.get(), nullptr, dst.get(), 0, 0);

    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), pic->indices()));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), dst->words()));
    EXPECT_EQ(pic->palette[0], pic->palette[1]);
    EXPECT_NE(fire_generators().lfsrRainA, 77);
    EXPECT_EQ(fire_generators().lfsrPlaneA, 7);  // the fire's pair stays
    expect_spark(sparks[2], {37, 4, 0, 4, 0}, "renewed");
    expect_spark(sparks[1], {4, 18, 140, 0, 20}, "moved");
}

TEST(Rain, FourRowPictureGetsNoBytesButIsSmoothedAndAdded) {
    fx::Pic pic = fx::noise_pic(16, 4, DEPTH_CLUT, 9);
    fx::Pic dst = fx::noise_pic(16, 4, DEPTH_TRUE, 10);
    lfsr_reset();
    fire_reset_generators();
    for (Spark& s : sparks) s = {50, 3, 0, 0, 0};
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> out;
    rain_model(pic.get(), dst.get(), 0, {}, pixels, out);
    rain_render(STATE_READY, pic.get(), nullptr, dst.get(), 0, 0);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), pic->indices()));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), dst->words()));
    EXPECT_NE(fire_generators().lfsrRainA, 6);  // the generators still step
}

TEST(Rain, ChecksEndTheRunInOrder) {
    struct Case {
        int srcH, srcDepth, dstH, dstDepth;
        const char* message;
    };
    const Case cases[] = {
        {12, DEPTH_CLUT, 11, DEPTH_TRUE, "rain all pics must have same size!!"},
        {12, DEPTH_TRUE, 11, DEPTH_CLUT, "rain all pics must have same size!!"},
        {12, DEPTH_CLUT, 12, DEPTH_CLUT, "rain dest pic1 must be 18bit!!"},
        {12, DEPTH_TRUE, 12, DEPTH_CLUT, "rain dest pic1 must be 18bit!!"},
        {12, DEPTH_TRUE, 12, DEPTH_TRUE, "rain source1 must be 8bit!!"},
    };
    for (const Case& c : cases) {
        const fx::Pic pic = fx::noise_pic(20, c.srcH, c.srcDepth, 1);
        const fx::Pic dst = fx::noise_pic(20, c.dstH, c.dstDepth, 2);
        const std::vector<std::uint8_t> source = fx::bytes_of(pic.get());
        fx::expect_fatal([&] { rain_render(STATE_READY, pic.get(), nullptr, dst.get(), 0, 0); }, c.message, dst.get());
        EXPECT_TRUE(fx::bytes_of(pic.get()) == source) << c.message;
    }
}

TEST(Rain, InitRejectsATruecolourSource) {
    const fx::Pic pic = fx::noise_pic(20, 12, DEPTH_TRUE, 1);
    fx::expect_fatal([&] { rain_init(nullptr, pic.get(), nullptr, 0); }, "rain source1 must be 8bit!!", pic.get());
}
