// CopyXfade: the crossfade add at random levels and rectangles against a plain
// per-field reference, the named levels and placements, and the checks in
// their order.
#include "effects/compositing/copyxfade.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;

// Per field: min(d + trunc(a * level) + trunc(b * (1 - level)), 63).
std::uint32_t ref_xfade(std::uint32_t d, std::uint32_t a, std::uint32_t b, float level) {
    // The two weights sum to 1, but each product is cut down by itself, so the fade can lose one:
    // two fields of 63 at level 0.5 give 31 + 31 = 62.
    const float other = 1.0f - level;
    std::array<int, 4> r;
    for (int k = 0; k < 4; ++k)
        r[k] = std::min(field(d, k) + int(float(field(a, k)) * level) + int(float(field(b, k)) * other), 63);
    return from_fields(r);
}

TEST(CopyXfade, MatchesAPerFieldReferenceAtRandomLevels) {
    std::mt19937 rng(45);
    std::uniform_real_distribution<float> level(-0.5f, 1.5f);
    for (int i = 0; i < 300; ++i) {
        // Both sources have the same size because CopyXfade demands it.
        Pic s1 = make_pic(48, 40, DEPTH_CLUT), s2 = make_pic(48, 40, DEPTH_CLUT), d = make_pic(40, 32, DEPTH_TRUE);
        fill_random(s1.get(), rng);
        fill_random(s2.get(), rng);
        fill_random(d.get(), rng);
        const CopyFadeParams p{random_rect<CopyParams>(rng), level(rng), level(rng), level(rng), 0.25f, level(rng),
                               0.6f};
        const std::int32_t elapsed = 125000 * (i % 17), duration = 2000000;
        const float f = float(elapsed) / float(duration);
        const float l = fade_level(p, f, elapsed);
        const CopyRegion r = copy_clip(p.rect, f, s1.get(), d.get());
        // The expectation starts from dst's old pixels, since the crossfade is added onto them and
        // pixels outside the region keep theirs.
        std::vector<std::uint32_t> want = words_of(d.get());
        for_each_copied(r, 48, 40, [&](std::size_t si, std::size_t di) {
            // Both pictures are read at the same index si, but each through its own palette, so
            // their colour tables need not agree.
            want[di] = ref_xfade(want[di], s1->palette[s1->indices()[si]], s2->palette[s2->indices()[si]], l);
        });
        copyxfade_render(COPYXFADE.init(&p, s1.get(), s2.get(), duration), s1.get(), s2.get(), d.get(), elapsed,
                         duration);
        ASSERT_EQ(words_of(d.get()), want) << i;
    }
}

TEST(CopyXfade, NamedLevelsAndThePictureStep) {
    // Base 0 and slope 1 make the level equal to the fraction, so the picture goes from src2 to
    // src1 over the step.
    const CopyFadeParams step{{0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0}, 0.0f, 1.0f};
    struct Case {
        const char* what;
        CopyFadeParams rec;
        std::int32_t elapsed;
        std::uint32_t want;  // src1 colour rgb(60, 20, 7), src2 rgb(9, 40, 2), added onto rgb(1, 1, 1)
    };
    // Halfway the products are 30, 10 and 3.5 from src1 and 4.5, 20 and 1 from src2; the halves
    // are cut off before the sum. The clamp cases reach 0.5 + 0.75 = 1.25 and -1 + 0.5 = -0.5,
    // where an unclamped level would give one of the two pictures a negative weight.
    const Case cases[] = {
        {"level 1 adds src1", {{0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0}, 1.0f}, 0, rgb(61, 21, 8)},
        {"level 0 adds src2", {{0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0}, 0.0f}, 0, rgb(10, 41, 3)},
        {"1.25 clamps to 1", {{0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0}, 0.5f, 1.0f}, 750000, rgb(61, 21, 8)},
        {"-0.5 clamps to 0", {{0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0}, -1.0f, 1.0f}, 500000, rgb(10, 41, 3)},
        {"halfway through a step", step, 500000, rgb(1 + 30 + 4, 1 + 10 + 20, 1 + 3 + 1)},
    };
    for (const Case& c : cases) {
        Pic s1 = make_pic(128, 128, DEPTH_CLUT), s2 = make_pic(128, 128, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
        s1->palette[0] = rgb(60, 20, 7);
        s2->palette[0] = rgb(9, 40, 2);
        fill(d.get(), rgb(1, 1, 1));
        copyxfade_render(EffectState{&c.rec}, s1.get(), s2.get(), d.get(), c.elapsed, 1000000);
        // The rectangle offers 144 destination columns but the source has 128, so columns 16 to
        // 143 are drawn and the rest keep their colour. The first and last rows stand for all.
        for (int y : {0, 127})
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(d->words()[y * 160 + x], x >= 16 && x < 144 ? c.want : rgb(1, 1, 1)) << c.what << " " << x;
    }
}

TEST(CopyXfade, SizeCheckComesFirstAndEveryFrame) {
    // Different heights, with a rectangle that shows nothing and wrong depths.
    const CopyFadeParams hidden{{0, 0, 127, 127, 500, 0, 627, 127}};
    // The size message must come although the rectangle is off the destination and s1 has a depth
    // that is fatal elsewhere, so the sizes are compared before the clip and the depths.
    Pic s1 = make_pic(128, 128, DEPTH_TRUE), s2 = make_pic(128, 100, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
    expect_fatal([&] { copyxfade_render(EffectState{&hidden}, s1.get(), s2.get(), d.get(), 0, 1000); },
                 "CopyXfade - both sources have to be of the same size", d.get());
    // This one differs from s1 in width alone, so a comparison of heights would miss it.
    Pic s3 = make_pic(100, 128, DEPTH_CLUT);
    expect_fatal([&] { copyxfade_render(EffectState{&hidden}, s1.get(), s3.get(), d.get(), 0, 1000); },
                 "CopyXfade - both sources have to be of the same size", d.get());
}

TEST(CopyXfade, DepthChecksOnlyWhenSomethingIsVisible) {
    const CopyFadeParams visible{{0, 0, 127, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 1.0f};
    const CopyFadeParams hidden{{0, 0, 127, 127, 0, 200, 159, 327, 0, 0, 0, 0}, 1.0f};
    struct Case {
        std::int32_t d1, d2, dd;
        const char* message;
    };
    // The expected depth messages begin with Copytrans, not with this effect's name, unlike the
    // size message.
    const Case cases[] = {
        {DEPTH_TRUE, DEPTH_CLUT, DEPTH_TRUE, "Copytrans:TRUE to TRUE not possible"},
        {DEPTH_TRUE, DEPTH_CLUT, DEPTH_CLUT, "Copytrans: Truecolor to 8bit CLUT not possible"},
        {DEPTH_CLUT, DEPTH_CLUT, DEPTH_CLUT, "Copytrans: 8bit to 8bit not possible"},
        // A truecolour second source has no palette to read.
        {DEPTH_CLUT, DEPTH_TRUE, DEPTH_TRUE, "Copytrans:TRUE to TRUE not possible"},
    };
    for (const Case& c : cases) {
        Pic s1 = make_pic(128, 128, c.d1), s2 = make_pic(128, 128, c.d2), d = make_pic(160, 128, c.dd);
        expect_fatal([&] { copyxfade_render(EffectState{&visible}, s1.get(), s2.get(), d.get(), 0, 1000); },
                     c.message, d.get());
        // The hidden rectangle starts at row 200, below a destination of 128 rows, so the same
        // depths must pass without a word.
        expect_quiet([&] { copyxfade_render(EffectState{&hidden}, s1.get(), s2.get(), d.get(), 0, 1000); }, d.get());
    }
    // Depths other than 8 and 18, in either source, draw nothing and say nothing.
    Pic s1 = noise_pic(128, 128, DEPTH_CLUT, 6), odd = make_pic(128, 128, 16), d = noise_pic(160, 128, DEPTH_TRUE, 7);
    expect_quiet([&] { copyxfade_render(EffectState{&visible}, s1.get(), odd.get(), d.get(), 0, 1000); }, d.get());
    // The two sources are swapped, so each place gets the odd depth once.
    expect_quiet([&] { copyxfade_render(EffectState{&visible}, odd.get(), s1.get(), d.get(), 0, 1000); }, d.get());
}

}  // namespace
