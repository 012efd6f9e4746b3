// xfade: both paths against plain per-field references, the named halves, the
// palette bytes above 63, and the checks in their order.
#include "effects/compositing/xfade.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;

// The division is done in double and rounded to float once. The references truncate products of
// this value, so a fraction that differed in its last bit could move a field by one.
float fraction(std::int32_t elapsed, std::int32_t duration) { return float(double(elapsed) / double(duration)); }

TEST(Xfade, TruecolourPathMatchesAPerFieldReference) {
    std::mt19937 rng(12);
    for (std::int32_t elapsed : {0, 1, 333333, 500000, 999999, 1000000}) {
        Pic a = make_pic(160, 128, DEPTH_TRUE), b = make_pic(160, 128, DEPTH_TRUE), d = make_pic(160, 128, DEPTH_TRUE);
        fill_random(a.get(), rng);
        fill_random(b.get(), rng);
        // The destination starts out random so that a fourth field which was overwritten, even
        // with 0, would be noticed.
        fill_random(d.get(), rng);
        const float f = fraction(elapsed, 1000000);
        std::vector<std::uint32_t> want(20480);
        for (int i = 0; i < 20480; ++i) {
            std::array<int, 4> r{field(d->words()[i], 0)};  // the fourth field is not written
            for (int k = 1; k < 4; ++k) {
                const int fa = field(a->words()[i], k), fb = field(b->words()[i], k);
                // The signed difference is truncated towards zero, so 40 to 11 at one half is 40 +
                // int(-14.5) = 26, where rounding down would give 25.
                r[k] = fa + int(float(fb - fa) * f);
            }
            want[i] = from_fields(r);
        }
        xfade_render(XFADE.init(nullptr, a.get(), b.get(), 1000000), a.get(), b.get(), d.get(), elapsed, 1000000);
        ASSERT_EQ(words_of(d.get()), want) << elapsed;
    }
}

TEST(Xfade, ClutPathMatchesAPerFieldReference) {
    std::mt19937 rng(13);
    for (std::int32_t elapsed : {0, 250000, 500000, 777777, 1000000}) {
        Pic a = make_pic(160, 128, DEPTH_CLUT), b = make_pic(160, 128, DEPTH_CLUT), d = make_pic(160, 128, DEPTH_TRUE);
        fill_random(a.get(), rng);
        fill_random(b.get(), rng);
        const float f = fraction(elapsed, 1000000);
        xfade_render(STATE_READY, a.get(), b.get(), d.get(), elapsed, 1000000);
        for (int i = 0; i < 20480; ++i) {
            const std::uint32_t ca = a->palette[a->indices()[i]], cb = b->palette[b->indices()[i]];
            // Unlike the truecolour path, this one computes all four fields, the fourth included.
            // The two shares are also truncated separately, so 1 and 2 at one half give 1 - 0 + 1
            // = 2, where the truecolour formula gives 1.
            std::array<int, 4> r;
            for (int k = 0; k < 4; ++k)
                r[k] = field(ca, k) - int(float(field(ca, k)) * f) + int(float(field(cb, k)) * f);
            ASSERT_EQ(d->words()[i], from_fields(r)) << elapsed << " " << i;
        }
    }
}

// Small pictures of a single colour, at time 0 or halfway through a duration of 1000, with results
// that can be checked by hand.
TEST(Xfade, NamedHalvesAndOutOfRangeBytes) {
    struct Case {
        const char* what;
        std::int32_t depth;
        std::uint32_t a, b, dst;  // words, or palette colours for depth 8
        std::int32_t elapsed;
        std::uint32_t want;
    };
    // In the CLUT rows src1 loses the same truncated share that src2 adds: 63 - 31 + 31 = 63 and
    // 200 - 100 + 100 = 200. Scaling both sides down and adding would give 62 for the first. In
    // the last row int(255 * 0.5) = 127.
    const Case cases[] = {
        {"40 to 10 halfway", DEPTH_TRUE, rgb(40, 40, 40), rgb(10, 10, 10), rgb(0, 0, 0, 9), 500, rgb(25, 25, 25, 9)},
        {"10 to 40 halfway", DEPTH_TRUE, rgb(10, 10, 10), rgb(40, 40, 40), 0, 500, rgb(25, 25, 25)},
        {"at the start, src1", DEPTH_TRUE, rgb(1, 2, 3, 4), rgb(60, 50, 40, 30), rgb(0, 0, 0, 7), 0, rgb(1, 2, 3, 7)},
        {"63 and 63 halfway", DEPTH_CLUT, rgb(63, 63, 63), rgb(63, 63, 63), 0, 500, rgb(63, 63, 63)},
        // Bytes no loaded palette or valid word holds still stay inside the tables.
        {"palette byte 200", DEPTH_CLUT, rgb(200, 0, 0), rgb(200, 0, 0), 0, 500, rgb(200, 0, 0)},
        {"word byte 255", DEPTH_TRUE, rgb(0, 0, 0), rgb(255, 0, 0), 0, 500, rgb(127, 0, 0)},
    };
    for (const Case& c : cases) {
        Pic a = make_pic(8, 4, c.depth), b = make_pic(8, 4, c.depth), d = make_pic(8, 4, DEPTH_TRUE);
        // Pixels from make_pic start at zero, so every one refers to palette entry 0 and setting
        // that entry colours the whole picture.
        if (c.depth == DEPTH_CLUT) {
            a->palette[0] = c.a;
            b->palette[0] = c.b;
        } else {
            fill(a.get(), c.a);
            fill(b.get(), c.b);
        }
        // In the truecolour rows the fourth field of the result comes from this fill, which is why
        // 9 and 7 reappear in the expected words.
        fill(d.get(), c.dst);
        xfade_render(STATE_READY, a.get(), b.get(), d.get(), c.elapsed, 1000);
        EXPECT_EQ(d->words()[0], c.want) << c.what;
        EXPECT_EQ(d->words()[31], c.want) << c.what;
    }
}

TEST(Xfade, ChecksSizesThenSourceDepthsThenDestinationThenKind) {
    struct Case {
        std::int32_t w1, h1, d1, w2, h2, d2, wd, hd, dd;
        const char* message;
    };
    const char* size = "xfade all pic must have the same size";
    // Each row passes the checks that come before the one it names. The last has equal source
    // depths and an 18-bit destination, so only the final check, on the kind of source, can refuse
    // its depth of 16.
    const Case cases[] = {
        {16, 8, 8, 12, 8, 8, 16, 8, 18, size},
        {16, 8, 8, 16, 8, 8, 12, 8, 18, size},
        {16, 8, 8, 16, 6, 8, 16, 8, 18, size},
        {16, 8, 8, 16, 8, 18, 16, 6, 8, size},  // sizes before depths
        {16, 8, 8, 16, 8, 18, 16, 8, 8, "xfade source pics must have the same bpp"},
        {16, 8, 18, 16, 8, 18, 16, 8, 8, "xfade dest pic must habe 18Bit"},
        {16, 8, 16, 16, 8, 16, 16, 8, 18, "xfade check bitmaps"},
    };
    for (const Case& c : cases) {
        Pic a = make_pic(c.w1, c.h1, c.d1), b = make_pic(c.w2, c.h2, c.d2), d = make_pic(c.wd, c.hd, c.dd);
        // The child must stop with exactly this message, and the destination's pixels, plus its
        // palette if it has one, must be unchanged.
        expect_fatal([&] { xfade_render(STATE_READY, a.get(), b.get(), d.get(), 0, 1000); }, c.message, d.get());
    }
}

}  // namespace
