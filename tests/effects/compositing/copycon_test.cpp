// CopyCon and Copyadd: every depth pairing over random moving rectangles
// against a plain per-pixel reference, the timeline's full-screen and scroller
// uses, and the one fatal pairing.
#include "effects/compositing/copycon.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;
using Render = void (*)(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t);

// What the blit should leave in dst: each pixel of the region (placed by
// copy_clip, which has its own tests) replaced or added, the rest unchanged.
std::vector<std::uint8_t> expected(const CopyParams& p, float f, const Bitmap* s, const Bitmap* d, bool add) {
    Pic want = make_pic(d->width, d->height, d->depth);
    const std::vector<std::uint8_t> before = bytes_of(d);
    // The expectation starts from dst's own pixels, so whatever the region does not cover must
    // come back as it was. A truecolour pixel takes four bytes, an index one.
    std::memcpy(want->pixels, before.data(), std::size_t(d->width) * d->height * (d->depth == DEPTH_TRUE ? 4 : 1));
    if (d->palette) std::memcpy(want->palette, d->palette, 1024);
    const CopyRegion r = copy_clip(p, f, s, d);
    for_each_copied(r, s->width, d->width, [&](std::size_t si, std::size_t di) {
        // Between two CLUT bitmaps the index itself moves, for Copyadd too: a sum of indices would
        // point at an unrelated palette entry.
        if (d->depth == DEPTH_CLUT) {
            want->indices()[di] = s->indices()[si];
            return;
        }
        const std::uint32_t colour = s->depth == DEPTH_CLUT ? s->palette[s->indices()[si]] : s->words()[si];
        want->words()[di] = add ? ref_sat_add(d->words()[di], colour) : colour;
    });
    return bytes_of(want.get());
}

TEST(CopyConAdd, EveryDepthPairingMatchesTheReference) {
    std::mt19937 rng(43);
    struct Member {
        Render render;
        bool add;
    };
    for (const Member m : {Member{copycon_render, false}, Member{copyadd_render, true}})
        for (auto [sd, dd] : {std::pair{DEPTH_TRUE, DEPTH_TRUE}, std::pair{DEPTH_CLUT, DEPTH_TRUE},
                              std::pair{DEPTH_CLUT, DEPTH_CLUT}})
            for (int i = 0; i < 200; ++i) {
                // The widths differ, so a row step taken from the wrong bitmap shears the result
                // and shows.
                Pic s = make_pic(48, 40, sd), d = make_pic(40, 32, dd);
                fill_random(s.get(), rng);
                fill_random(d.get(), rng);
                const CopyParams p = random_rect<CopyParams>(rng);
                // The remainder steps the fraction through 0, 1/6 and on to 6/6, so the motion is
                // tested at its very start and end too.
                const std::int32_t elapsed = 1000 * (i % 7), duration = 6000;
                // Worked out before the render, which draws into the same d.
                const auto want = expected(p, float(elapsed) / float(duration), s.get(), d.get(), m.add);
                m.render(EffectState{&p}, s.get(), nullptr, d.get(), elapsed, duration);
                ASSERT_TRUE(bytes_of(d.get()) == want) << "add=" << m.add << " " << sd << "->" << dd << " #" << i;
            }
}

TEST(CopyConAdd, FullScreenClutPictureThroughItsPalette) {
    const CopyParams full{0, 0, 159, 127, 0, 0, 159, 127};
    Pic s = make_pic(160, 128, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
    // 160 leaves 1 when divided by 3, so the pattern shifts by a column from row to row and a slip
    // by one row shows.
    for (int i = 0; i < 20480; ++i) s->indices()[i] = std::uint8_t(i % 3);
    s->palette[0] = rgb(0, 0, 0);
    s->palette[1] = rgb(40, 5, 6);
    s->palette[2] = rgb(10, 20, 30);
    fill(d.get(), rgb(1, 1, 1));
    copycon_render(COPYCON.init(&full, s.get(), nullptr, 1000), s.get(), nullptr, d.get(), 0, 1000);
    // CopyCon replaces: black entries cover the old rgb(1, 1, 1) as well, they are not
    // transparent.
    for (int i = 0; i < 20480; ++i) ASSERT_EQ(d->words()[i], s->palette[i % 3]) << i;

    fill(d.get(), rgb(40, 0, 0));
    copyadd_render(COPYADD.init(&full, s.get(), nullptr, 1000), s.get(), nullptr, d.get(), 0, 1000);
    // The second entry's 40 + 40 = 80 stops at 63 without spilling into the next field; the third
    // gives 40 + 10 = 50.
    const std::uint32_t want[3] = {rgb(40, 0, 0), rgb(63, 5, 6), rgb(50, 20, 30)};  // black adds nothing
    for (int i = 0; i < 20480; ++i) ASSERT_EQ(d->words()[i], want[i % 3]) << i;
}

TEST(CopyConAdd, ClutToClutMovesIndicesAndKeepsTheDestinationsPalettes) {
    const CopyParams full{0, 0, 159, 127, 0, 0, 159, 127};
    std::mt19937 rng(1);
    for (Render render : {copycon_render, copyadd_render}) {
        Pic s = make_pic(160, 128, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_CLUT);
        fill_random(s.get(), rng);
        fill_random(d.get(), rng);
        // The 512 words are two palettes of 256 entries. They must outlast the blit, since the
        // destination reads its new indices through its own colours.
        const std::vector<std::uint32_t> palette(d->palette, d->palette + 512);  // both palettes
        render(EffectState{&full}, s.get(), nullptr, d.get(), 0, 1000);
        EXPECT_EQ(0, std::memcmp(d->indices(), s->indices(), 20480));
        EXPECT_EQ(std::vector<std::uint32_t>(d->palette, d->palette + 512), palette);
    }
}

TEST(CopyConAdd, EndScrollerHalfway) {
    const CopyParams scroller{0, 950, 159, 1728, 0, 0, 159, 127, 0, 777.6f};
    Pic s = make_pic(160, 1729, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
    for (int y = 0; y < 1729; ++y) std::memset(s->indices() + y * 160, y & 0xff, 160);
    // The low six bits go to one field and the top two to another, so all 256 entries differ and a
    // colour identifies its row modulo 256.
    for (int i = 0; i < 256; ++i) s->palette[i] = rgb(i & 63, i >> 6, 0);
    fill(d.get(), 0);
    copyadd_render(EffectState{&scroller}, s.get(), nullptr, d.get(), 20000000, 40000000);
    // Halfway the motion is 388.8, cut to 388, so the top line shows source row 950 + 388 = 1338,
    // filled with index 1338 - 1280 = 58.
    for (int y = 0; y < 128; ++y) ASSERT_EQ(d->words()[y * 160 + 17], s->palette[(1338 + y) & 0xff]) << y;
}

TEST(CopyConAdd, TruecolourOntoClutIsFatalOnlyWhenSomethingIsVisible) {
    struct Member {
        Render render;
        const char* message;
    };
    const CopyParams visible{0, 0, 159, 127, 0, 0, 159, 127};
    // Source row 500 lies below a picture of 128 rows, so nothing is visible. The depths are the
    // same pair as in the fatal call, so passing quietly means the clip is settled before the
    // depths are judged.
    const CopyParams clipped{0, 500, 159, 627, 0, 0, 159, 127};
    for (const Member m : {Member{copycon_render, "CopyCon: Truecolor to 8bit CLUT not possible"},
                           Member{copyadd_render, "Copyadd: Truecolor to 8bit CLUT not possible"}}) {
        Pic s = make_pic(160, 128, DEPTH_TRUE), d = make_pic(160, 128, DEPTH_CLUT);
        expect_fatal([&] { m.render(EffectState{&visible}, s.get(), nullptr, d.get(), 0, 1000); }, m.message, d.get());
        expect_quiet([&] { m.render(EffectState{&clipped}, s.get(), nullptr, d.get(), 0, 1000); }, d.get());

        // Depths other than 8 and 18 draw nothing and say nothing.
        Pic odd = make_pic(160, 128, 16), t = noise_pic(160, 128, DEPTH_TRUE, 8);
        expect_quiet([&] { m.render(EffectState{&visible}, odd.get(), nullptr, t.get(), 0, 1000); }, t.get());
    }
}

}  // namespace
