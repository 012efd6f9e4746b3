// Copytrans: the transparent add at random levels and rectangles against a
// plain per-field reference, the named levels, the bar strip, and the depth
// checks that wait for something visible.
#include "effects/compositing/copytrans.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;

TEST(Copytrans, MatchesAPerFieldReferenceAtRandomLevels) {
    std::mt19937 rng(44);
    // Base, slope and first amplitude are drawn from this range, so their sum can leave 0..1 on
    // either side and bring the clamp into play.
    std::uniform_real_distribution<float> level(-0.5f, 1.5f);
    for (int i = 0; i < 300; ++i) {
        Pic s = make_pic(48, 40, DEPTH_CLUT), d = make_pic(40, 32, DEPTH_TRUE);
        fill_random(s.get(), rng);
        fill_random(d.get(), rng);
        const CopyFadeParams p{random_rect<CopyParams>(rng), level(rng), level(rng), level(rng), 0.3f, 0.1f, 1.7f};
        const std::int32_t elapsed = 250000 * (i % 9), duration = 2000000;
        const float f = float(elapsed) / float(duration);
        // The level and the region come from the shared helpers, which have tests of their own, so
        // a mismatch here points at the blit.
        const float l = fade_level(p, f, elapsed);
        const CopyRegion r = copy_clip(p.rect, f, s.get(), d.get());
        std::vector<std::uint32_t> want = words_of(d.get());
        for_each_copied(r, 48, 40, [&](std::size_t si, std::size_t di) {
            const std::uint32_t colour = s->palette[s->indices()[si]];
            std::array<int, 4> scaled;
            // Scaling and truncating come before the add: 63 at level 0.5 becomes 31 and lands on
            // 1 as 32. Scaling the sum would darken the destination as well.
            for (int k = 0; k < 4; ++k) scaled[k] = int(float(field(colour, k)) * l);
            want[di] = ref_sat_add(want[di], from_fields(scaled));
        });
        // The source palette must survive the frame: a level applied to it in place would be
        // applied again on the next frame and darken the picture step by step.
        const std::vector<std::uint32_t> palette(s->palette, s->palette + 256);
        copytrans_render(COPYTRANS.init(&p, s.get(), s.get(), duration), s.get(), s.get(), d.get(), elapsed,
                         duration);
        ASSERT_EQ(words_of(d.get()), want) << i;
        ASSERT_EQ(std::vector<std::uint32_t>(s->palette, s->palette + 256), palette) << "palette written";
    }
}

TEST(Copytrans, NamedLevels) {
    struct Case {
        const char* what;
        CopyFadeParams rec;
        std::uint32_t colour, want;  // added onto rgb(1, 2, 3)
    };
    const CopyFadeParams half{{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 0.5f};
    const CopyFadeParams one{{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 1.0f};
    const CopyFadeParams zero{{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 0.0f};
    // 1 + 0.5 * sin(...) at 0.5 s is above 1 and must not scale a colour up.
    const CopyFadeParams over{{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 1.0f, 0, 0.5f, 0.25f};
    // At 0.5 the fields 63, 10 and 1 become 31, 5 and 0, which on 1, 2 and 3 gives 32, 7 and 3.
    // The last case has level 1 + 0.5 * sin(45 degrees) = 1.35; unclamped, 40 would grow to 54 and
    // the result to 55 instead of 41.
    const Case cases[] = {
        {"level 0.5", half, rgb(63, 10, 1), rgb(32, 7, 3)},
        {"level 1", one, rgb(63, 10, 1), rgb(63, 12, 4)},
        {"level 0", zero, rgb(63, 10, 1), rgb(1, 2, 3)},
        {"black at 0.5", half, rgb(0, 0, 0), rgb(1, 2, 3)},
        {"black at 1", one, rgb(0, 0, 0), rgb(1, 2, 3)},
        {"clamped above 1", over, rgb(40, 10, 1), rgb(41, 12, 4)},
    };
    for (const Case& c : cases) {
        Pic s = make_pic(160, 128, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
        // One palette entry is enough because the indices stay as make_pic hands them out, which
        // the test takes to be 0.
        s->palette[0] = c.colour;
        fill(d.get(), rgb(1, 2, 3));
        copytrans_render(EffectState{&c.rec}, s.get(), nullptr, d.get(), 500000, 1000000);
        EXPECT_EQ(d->words()[0], c.want) << c.what;
        EXPECT_EQ(d->words()[20479], c.want) << c.what;
    }
}

TEST(Copytrans, BarStripCoversSixteenRowsAtTheBottom) {
    // Source rows 56 to 71 are 16, destination rows 111 to 127 are 17. The smaller count wins, so
    // row 127 stays black. The level is a bare ramp from 0 to 0.3.
    const CopyFadeParams bar{{0, 56, 159, 71, 0, 111, 159, 127, 0, 0, 0, 0}, 0.0f, 0.3f};
    Pic s = make_pic(160, 128, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
    for (int y = 0; y < 128; ++y) std::memset(s->indices() + y * 160, y, 160);
    for (int i = 0; i < 256; ++i) s->palette[i] = rgb(63, 63, 63);
    fill(d.get(), 0);
    // One millisecond before the end the ramp is just under 0.3, so 63 comes out a little below
    // 18.9 and is cut to 18.
    copytrans_render(EffectState{&bar}, s.get(), s.get(), d.get(), 150000000 - 1000, 150000000);
    for (int y = 0; y < 128; ++y) {
        const std::uint32_t want = y >= 111 && y <= 126 ? rgb(18, 18, 18) : 0;  // 63 * 0.3 (a hair under)
        EXPECT_EQ(d->words()[y * 160 + 80], want) << y;
    }
}

TEST(Copytrans, DepthChecksOnlyWhenSomethingIsVisible) {
    const CopyFadeParams visible{{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 1.0f};
    // The destination starts at column 200 of a bitmap 160 wide, so nothing is visible and the
    // depths that are fatal for the other record must pass quietly.
    const CopyFadeParams clipped{{0, 0, 159, 127, 200, 0, 359, 127, 0, 0, 0, 0}, 1.0f};
    struct Case {
        std::int32_t sd, dd;
        const char* message;
    };
    for (const Case c : {Case{DEPTH_TRUE, DEPTH_TRUE, "Copytrans:TRUE to TRUE not possible"},
                         Case{DEPTH_TRUE, DEPTH_CLUT, "Copytrans: Truecolor to 8bit CLUT not possible"},
                         Case{DEPTH_CLUT, DEPTH_CLUT, "Copytrans: 8bit to 8bit not possible"}}) {
        Pic s = make_pic(160, 128, c.sd), d = make_pic(160, 128, c.dd);
        expect_fatal([&] { copytrans_render(EffectState{&visible}, s.get(), nullptr, d.get(), 0, 1000); }, c.message,
                     d.get());
        expect_quiet([&] { copytrans_render(EffectState{&clipped}, s.get(), nullptr, d.get(), 0, 1000); }, d.get());
    }
    // Depths other than 8 and 18 draw nothing and say nothing.
    Pic odd = make_pic(160, 128, 16), d = noise_pic(160, 128, DEPTH_TRUE, 5);
    expect_quiet([&] { copytrans_render(EffectState{&visible}, odd.get(), nullptr, d.get(), 0, 1000); }, d.get());
}

}  // namespace
