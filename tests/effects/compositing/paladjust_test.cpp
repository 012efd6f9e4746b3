// paladjust: the level arithmetic in 8.8 fixed point, the clamp of late
// frames, and that every frame starts again from the palette as loaded.
#include "effects/compositing/paladjust.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;

// Each case sets up a fresh picture, renders one frame through init and compares all 1024 palette
// bytes with (byte * m) >> 8.
TEST(Paladjust, LevelBecomesAnEightBitFactorOnEveryByte) {
    struct Case {
        const char* what;
        PalAdjustParams rec;
        std::int32_t elapsed, duration;
        std::uint32_t m;  // level * 256, truncated
    };
    // The last frame of a fade need not reach full level: 0.999 * 256 = 255.7 truncates to 255,
    // and a field of 63 then becomes 63 * 255 >> 8 = 62.
    const Case cases[] = {
        {"fade in halfway", {0.0f, 1.0f}, 500000, 1000000, 128},
        {"0.8 as a float is a hair above", {0.8f, 0.0f}, 0, 1000000, 204},
        {"fade in on its last frame", {0.0f, 1.0f}, 999000, 1000000, 255},
        {"late frame clamps to levelTo", {0.0f, 0.8f}, 3000000, 1000000, 204},
        {"before the start clamps to levelFrom", {1.0f, 0.0f}, -5000, 1000000, 256},
        {"level 0 blackens", {0.0f, 1.0f}, 0, 1000000, 0},
    };
    std::mt19937 rng(8);
    for (const Case& c : cases) {
        Pic p = make_pic(16, 16, DEPTH_CLUT);
        fill_random(p.get(), rng);
        // Random colours have a fourth field of 0 and no byte above 63. Every third entry
        // therefore gets a blue of at least 192 and, except where i & 63 is 0, a nonzero fourth
        // field, so a version that skipped or masked these bytes would fail.
        for (int i = 0; i < 256; i += 3) p->basePalette[i] |= 0xc0000000u | std::uint32_t(i & 63);  // every byte
        const std::vector<std::uint8_t> pixels(p->indices(), p->indices() + 256);
        const std::vector<std::uint32_t> base(p->basePalette, p->basePalette + 256);
        paladjust_render(PALADJUST.init(&c.rec, p.get(), nullptr, c.duration), p.get(), nullptr, nullptr,
                         c.elapsed, c.duration);
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(field(p->palette[i], k), int((field(base[i], k) * c.m) >> 8) & 0xff) << c.what << " " << i;
        // Only the working palette may change; the indices and the palette as loaded must come out
        // as they went in.
        EXPECT_EQ(std::vector<std::uint8_t>(p->indices(), p->indices() + 256), pixels) << c.what;
        EXPECT_EQ(std::vector<std::uint32_t>(p->basePalette, p->basePalette + 256), base) << c.what;
    }
    Pic p = make_pic(4, 4, DEPTH_CLUT);
    // Only basePalette is set and palette[9] is still zero, so the expected 31 can only come from
    // reading the loaded palette.
    p->basePalette[9] = rgb(63, 63, 63);
    const PalAdjustParams in{0.0f, 1.0f}, at08{0.8f, 0.8f};
    paladjust_render(EffectState{&in}, p.get(), nullptr, nullptr, 500000, 1000000);
    EXPECT_EQ(p->palette[9], rgb(31, 31, 31));
    paladjust_render(EffectState{&at08}, p.get(), nullptr, nullptr, 0, 1000000);
    // 63 * 204 >> 8 = 50. Had the frame started from the 31 left by the previous call, the result
    // would be 24.
    EXPECT_EQ(p->palette[9], rgb(50, 50, 50));
}

TEST(Paladjust, FadesNeverAccumulate) {
    std::mt19937 rng(9);
    Pic p = make_pic(4, 4, DEPTH_CLUT);
    fill_random(p.get(), rng);
    const PalAdjustParams out{1.0f, 0.0f};
    // Ten frames darken the working palette step by step, down to about a tenth of the level.
    for (std::int32_t e = 0; e < 1000000; e += 100000) paladjust_render(EffectState{&out}, p.get(), nullptr, nullptr, e, 1000000);
    const PalAdjustParams full{1.0f, 1.0f};
    paladjust_render(EffectState{&full}, p.get(), nullptr, nullptr, 0, 1000000);
    // Level 1 gives the factor 256, which returns each byte exactly, so any darkening carried over
    // from the earlier frames would show here.
    EXPECT_EQ(0, std::memcmp(p->palette, p->basePalette, 1024));
}

TEST(Paladjust, OnlyForClutPictures) {
    const PalAdjustParams rec{0.0f, 1.0f};
    // make_pic gives a truecolour picture no palettes, so the depth has to be checked before
    // either palette pointer is used.
    Pic t = make_pic(16, 16, DEPTH_TRUE);
    expect_fatal([&] { paladjust_render(EffectState{&rec}, t.get(), nullptr, nullptr, 0, 1000); },
                 "paladjust: you may only use this with clut pics", t.get());
}

}  // namespace
