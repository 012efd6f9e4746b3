// clear, the progress dot and dummy.
#include "effects/compositing/utility.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;

TEST(Clear, ZeroesPixelsOnceAtInitAndKeepsPalettes) {
    std::mt19937 rng(10);
    Pic t = make_pic(160, 128, DEPTH_TRUE);
    fill_random(t.get(), rng);
    // The clearing is done by init itself, on the picture passed as its second argument; no render
    // call comes before the comparison.
    EXPECT_EQ(clear_init(nullptr, t.get(), nullptr, 1000), STATE_READY);
    EXPECT_EQ(words_of(t.get()), std::vector<std::uint32_t>(20480, 0));

    Pic c = make_pic(160, 128, DEPTH_CLUT);
    fill_random(c.get(), rng);
    // make_pic places basePalette right after palette, so 512 words starting at palette cover
    // both.
    const std::vector<std::uint32_t> palettes(c->palette, c->palette + 512);
    clear_init(nullptr, c.get(), nullptr, 1000);
    EXPECT_EQ(std::vector<std::uint8_t>(c->indices(), c->indices() + 20480), std::vector<std::uint8_t>(20480, 0));
    EXPECT_EQ(std::vector<std::uint32_t>(c->palette, c->palette + 512), palettes);

    // The picture is filled again after init, so a render that cleared each frame would wipe this
    // colour.
    fill(t.get(), rgb(1, 2, 3));
    CLEAR.render(STATE_READY, t.get(), nullptr, t.get(), 10, 1000);
    EXPECT_EQ(t->words()[0], rgb(1, 2, 3));
}

TEST(ProgressDot, OneLinePerFrameAndNoPixels) {
    const float record[6] = {13.0f, 223.0f, 45.0f, 24.0f, 2000.0f, 2000.0f};
    Pic d = make_pic(16, 16, DEPTH_TRUE);
    fill(d.get(), rgb(4, 4, 4));
    // Init and the three renders run in a child so that their output can be captured and compared
    // as a whole.
    const ChildResult r = run_in_child([&] {
        const EffectState s = PROGRESS_DOT.init(record, d.get(), d.get(), 1000);
        for (int i = 0; i < 3; ++i) progress_dot_render(s, d.get(), d.get(), d.get(), i, 1000);
    });
    // The body returns without a fatal error, and the status expected for that is 99, not the 1
    // that expect_fatal looks for.
    EXPECT_EQ(r.exitStatus, 99);
    // Three render calls give three lines, so init must print nothing.
    EXPECT_EQ(r.output, ".\n.\n.\n");
    // The child shares the picture's memory, so a pixel it wrote would show up here.
    EXPECT_EQ(words_of(d.get()), std::vector<std::uint32_t>(256, rgb(4, 4, 4)));
}

TEST(Dummy, CopiesAndConvertsWholePictures) {
    std::mt19937 rng(11);
    EXPECT_EQ(DUMMY.init(nullptr, nullptr, nullptr, 0), STATE_READY);

    Pic c = make_pic(160, 128, DEPTH_CLUT), t = make_pic(160, 128, DEPTH_TRUE);
    fill_random(c.get(), rng);
    dummy_render(STATE_READY, c.get(), nullptr, t.get(), 0, 0);
    // Converting from CLUT to truecolour stores the palette word of each index unchanged, fourth
    // field included.
    for (int i = 0; i < 20480; ++i) ASSERT_EQ(t->words()[i], c->palette[c->indices()[i]]) << i;

    // The source has 128 rows and the destination 100, so exactly 160 * 100 = 16000 words are
    // copied.
    Pic t2 = make_pic(160, 100, DEPTH_TRUE);  // dst's rows decide
    dummy_render(STATE_READY, t.get(), nullptr, t2.get(), 0, 0);
    EXPECT_EQ(words_of(t2.get()), std::vector<std::uint32_t>(t->words(), t->words() + 16000));

    Pic c2 = make_pic(160, 128, DEPTH_CLUT);
    fill_random(c2.get(), rng);
    // A CLUT to CLUT copy carries over the indices and the working palette but leaves the
    // destination's own basePalette, so c2 gets different random colours first and they are saved
    // here.
    const std::vector<std::uint32_t> base(c2->basePalette, c2->basePalette + 256);
    dummy_render(STATE_READY, c.get(), nullptr, c2.get(), 0, 0);
    EXPECT_EQ(0, std::memcmp(c2->indices(), c->indices(), 20480));
    EXPECT_EQ(0, std::memcmp(c2->palette, c->palette, 1024));
    EXPECT_EQ(std::vector<std::uint32_t>(c2->basePalette, c2->basePalette + 256), base);
}

TEST(Dummy, ChecksWidthThenDepthsThenRows) {
    struct Case {
        std::int32_t ws, hs, ds, wd, hd, dd;
        const char* message;
    };
    const char* width = "dummy xsize is not the same";
    // A hex escape runs on for as long as hex digits follow. It ends here because t is not one,
    // which leaves the single byte 0xB4 in the string.
    const char* depth = "dummy don\xb4t support true to pal";
    // Too few source rows report the same message as a wrong width but are checked later: with 100
    // source rows, truecolour to CLUT still gives the depth message. Depth 16 is refused on either
    // side.
    const Case cases[] = {
        {128, 128, DEPTH_CLUT, 160, 128, DEPTH_TRUE, width},
        {128, 128, DEPTH_TRUE, 160, 128, DEPTH_CLUT, width},  // width before depth
        {160, 128, DEPTH_TRUE, 160, 128, DEPTH_CLUT, depth},
        {160, 128, DEPTH_CLUT, 160, 128, 16, depth},
        {160, 128, 16, 160, 128, DEPTH_TRUE, depth},
        {160, 100, DEPTH_CLUT, 160, 128, DEPTH_TRUE, width},  // too few source rows
        {160, 100, DEPTH_TRUE, 160, 128, DEPTH_CLUT, depth},
    };
    for (const Case& c : cases) {
        Pic s = make_pic(c.ws, c.hs, c.ds), d = make_pic(c.wd, c.hd, c.dd);
        expect_fatal([&] { dummy_render(STATE_READY, s.get(), nullptr, d.get(), 0, 0); }, c.message, d.get());
    }
}

}  // namespace
