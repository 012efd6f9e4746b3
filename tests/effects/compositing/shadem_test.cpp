// shadem: the flat start, the gradient's shape with its stated divisors, the
// one-pixel-wide destination, and the depth check that comes last.
#include "effects/compositing/shadem.h"

#include <cmath>

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;

TEST(Shadem, AtTheStartEveryIndexIs254) {
    const ShademParams rec{1.0f, 2.0f, 3.0f, 4.0f};
    Pic d = make_pic(160, 128, DEPTH_CLUT);
    shadem_render(SHADEM.init(&rec, nullptr, nullptr, 1000), nullptr, nullptr, d.get(), 0, 1000);
    for (int i = 0; i < 160 * 128; ++i) ASSERT_EQ(d->indices()[i], 254) << i;
}

TEST(Shadem, GradientStepsRowsByWidthMinusOneAndPixelsByWidthPlusOne) {
    // The ideal gradient in double: rows move their ends by a (W - 1)th of the
    // corner difference, and a row covers W/(W + 1) of the way from L to R.
    // The effect's float and fixed-point steps stay within one index of it.
    const ShademParams rec{0.5f, 3.0f, -2.0f, 1.0f};
    const int w = 10, h = 30;
    Pic d = make_pic(w, h, DEPTH_CLUT);
    const std::int32_t elapsed = 400000, duration = 1000000;
    shadem_render(EffectState{&rec}, nullptr, nullptr, d.get(), elapsed, duration);

    const double f = double(elapsed) / duration;
    const double amp = std::sin(f * 3.14) * 127.0;
    const auto corner = [&](float rate) { return std::trunc(127.0 - amp + std::sin(f * rate) * amp + 127.0); };
    const double c0 = corner(rec.rate0), c1 = corner(rec.rate1), c2 = corner(rec.rate2), c3 = corner(rec.rate3);
    for (int y = 0; y < h; ++y) {
        const double left = c0 + y * (c1 - c0) / (w - 1), right = c2 + y * (c3 - c2) / (w - 1);
        for (int x = 0; x < w; ++x) {
            const int ideal = int(std::floor(left + x * (right - left) / (w + 1))) & 0xff;
            const int got = d->indices()[y * w + x];
            const int off = std::min((got - ideal) & 0xff, (ideal - got) & 0xff);
            ASSERT_LE(off, 1) << x << "," << y << " got " << got << " ideal " << ideal;
        }
    }
}

TEST(Shadem, OnePixelWideGivesAFixedResult) {
    // The row steps divide by W - 1 = 0; the conversions must not turn the
    // infinities and NaN into undefined values.
    const ShademParams rec{1.0f, 2.0f, 3.0f, 4.0f};
    Pic d = make_pic(1, 4, DEPTH_CLUT);
    shadem_render(EffectState{&rec}, nullptr, nullptr, d.get(), 0, 1000);
    EXPECT_EQ(d->indices()[0], 254);
    for (int y = 1; y < 4; ++y) EXPECT_EQ(d->indices()[y], 0) << y;  // 0 / 0 is NaN, which converts to 0
    shadem_render(EffectState{&rec}, nullptr, nullptr, d.get(), 500, 1000);
    EXPECT_NE(d->indices()[0], 0);
}

TEST(Shadem, OnlyIntoClutPictures) {
    const ShademParams rec{1.0f, 2.0f, 3.0f, 4.0f};
    Pic t = make_pic(160, 128, DEPTH_TRUE);
    expect_fatal([&] { shadem_render(EffectState{&rec}, nullptr, nullptr, t.get(), 500, 1000); },
                 "shadem dest pic1 must be 8bit!!", t.get());
}

}  // namespace
