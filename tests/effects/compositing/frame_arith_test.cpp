// The six whole-frame members against plain per-field references, their word
// tricks at the edges, in place, and their checks.
#include "effects/compositing/frame_arith.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;
using Render = void (*)(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t);
using Fields = std::array<int, 4>;  // fourth, red, green, blue

// References, field by field from the lowest byte up; a subtraction that goes
// below 0 borrows one from the next field (and the blue field's borrow is lost).
std::uint32_t ref_add_clamp(std::uint32_t a, std::uint32_t b) {
    Fields r;
    // Each field is limited on its own, so 40 + 40 = 80 in red gives 63 and carries nothing into
    // green.
    for (int k = 0; k < 4; ++k) r[k] = std::min(field(a, k) + field(b, k), 63);
    return from_fields(r);
}
// The two subtractions differ only in what a negative field becomes; the borrow is the same. For
// red 10 - 20 and green 5 - 0, red is -10 and gives 0, or 54 with wrap, and green gives 5 - 0 - 1
// = 4 either way.
std::uint32_t ref_subtract(std::uint32_t a, std::uint32_t b, bool wrap) {
    Fields r;
    int borrow = 0;
    for (int k = 0; k < 4; ++k) {
        const int d = field(a, k) - field(b, k) - borrow;
        borrow = d < 0;
        // With fields of 0 to 63 the lowest d is 0 - 63 - 1 = -64, so adding 64 once is enough to
        // bring it back into range.
        r[k] = d >= 0 ? d : wrap ? d + 64 : 0;
    }
    return from_fields(r);
}
std::uint32_t ref_subtract_clamp(std::uint32_t a, std::uint32_t b) { return ref_subtract(a, b, false); }
std::uint32_t ref_subtract_wrap(std::uint32_t a, std::uint32_t b) { return ref_subtract(a, b, true); }
std::uint32_t ref_add_wrap(std::uint32_t a, std::uint32_t b) {
    Fields r;
    // 40 + 40 = 80 gives 16. Unlike the borrow of the subtraction, the overflow is dropped and
    // does not reach the field above.
    for (int k = 0; k < 4; ++k) r[k] = (field(a, k) + field(b, k)) % 64;
    return from_fields(r);
}
std::uint32_t ref_combine50(std::uint32_t a, std::uint32_t b) {
    Fields r;
    // The sum is formed before it is halved: 1 and 1 give 1, where halving each first would give
    // 0.
    for (int k = 0; k < 4; ++k) r[k] = (field(a, k) + field(b, k)) / 2;
    return from_fields(r);
}
std::uint32_t ref_combine25(std::uint32_t a, std::uint32_t b) {
    Fields r;
    // The first source weighs three times the second, so the arguments cannot be swapped: 63 with
    // 0 gives 189 / 4 = 47, while 0 with 63 gives 15. The only rounding is the one division at the
    // end.
    for (int k = 0; k < 4; ++k) r[k] = (3 * field(a, k) + field(b, k)) / 4;
    return from_fields(r);
}

// One row serves both the comparison with the reference and the test of the checks. expect_fatal
// compares the whole output, so the messages must match letter for letter.
struct Member {
    const char* name;
    Render render;
    std::uint32_t (*reference)(std::uint32_t, std::uint32_t);
    const char* sizeMessage;
    const char* depthMessage;
};
const Member MEMBERS[] = {
    {"add_clamp", add_clamp_render, ref_add_clamp, "Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"},
    {"subtract_clamp", subtract_clamp_render, ref_subtract_clamp, "Add combine, wrong bitmapsize!",
     "Add combinde, wrong depth!"},
    {"add_wrap", add_wrap_render, ref_add_wrap, "Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"},
    {"subtract_wrap", subtract_wrap_render, ref_subtract_wrap, "Add combine, wrong bitmapsize!",
     "Add combinde, wrong depth!"},
    {"combine50", combine50_render, ref_combine50, "50p combine, wrong bitmapsize!", "50p combinde, wrong depth!"},
    {"combine25", combine25_render, ref_combine25, "25p combine, wrong bitmapsize!", "25p combinde, wrong depth!"},
};

TEST(FrameArith, EveryMemberMatchesItsReferenceOutOfPlaceAndInPlace) {
    std::mt19937 rng(5);
    for (const Member& m : MEMBERS) {
        SCOPED_TRACE(m.name);
        Pic a = make_pic(160, 128, DEPTH_TRUE), b = make_pic(160, 128, DEPTH_TRUE), d = make_pic(160, 128, DEPTH_TRUE);
        fill_random(a.get(), rng);
        fill_random(b.get(), rng);
        // Every pair of red values once, the other fields random.
        for (int i = 0; i < 64 * 64; ++i) {
            // The red byte is cleared first so that the OR sets it exactly; pixel 200 pairs red 3
            // with red 8. The 4096 pairs fill the start of the frame, and the remaining 16384
            // pixels stay random in every field.
            a->words()[i] = (a->words()[i] & ~0xff00u) | std::uint32_t(i / 64) << 8;
            b->words()[i] = (b->words()[i] & ~0xff00u) | std::uint32_t(i % 64) << 8;
        }
        std::vector<std::uint32_t> want(20480);
        // Worked out before any rendering, because the in-place pass below overwrites a.
        for (int i = 0; i < 20480; ++i) want[i] = m.reference(a->words()[i], b->words()[i]);

        m.render(STATE_READY, a.get(), b.get(), d.get(), 0, 0);
        EXPECT_EQ(words_of(d.get()), want);
        // The first source is now the destination as well, so a member must read each word of it
        // before writing that place. The result also shows that the first pass left both sources
        // unchanged.
        m.render(STATE_READY, a.get(), b.get(), a.get(), 0, 0);
        EXPECT_EQ(words_of(a.get()), want);
    }
}

TEST(FrameArith, NamedEdgesOfTheWordTricks) {
    struct Case {
        Render render;
        std::uint32_t a, b, want;
    };
    // The green 1 of the second combine50 row is bit 16; halving the whole word without masking
    // would drop it to bit 15, inside red's byte. In the row 0 - 1, red goes to 63 and borrows
    // from green, green does the same to blue, and blue's own borrow vanishes.
    const Case cases[] = {
        {add_clamp_render, rgb(40, 7, 9), rgb(40, 1, 2), rgb(63, 8, 11)},  // red saturates alone
        {add_clamp_render, rgb(63, 0, 0), rgb(0, 0, 0), rgb(63, 0, 0)},
        {subtract_clamp_render, rgb(10, 5, 0), rgb(20, 0, 0), rgb(0, 4, 0)},  // the borrow
        {subtract_wrap_render, rgb(10, 5, 0), rgb(20, 0, 0), rgb(54, 4, 0)},
        {subtract_wrap_render, rgb(0, 0, 0), rgb(1, 0, 0), rgb(63, 63, 63)},  // borrow through every field
        {add_wrap_render, rgb(40, 0, 0), rgb(40, 0, 0), rgb(16, 0, 0)},
        {combine50_render, rgb(63, 0, 0), rgb(0, 0, 0), rgb(31, 0, 0)},
        {combine50_render, rgb(0, 1, 0), rgb(0, 0, 0), rgb(0, 0, 0)},  // no bit falls into red
        {combine25_render, rgb(63, 0, 0), rgb(0, 0, 0), rgb(47, 0, 0)},
        {combine25_render, rgb(0, 0, 0), rgb(63, 0, 0), rgb(15, 0, 0)},
    };
    for (const Case& c : cases) {
        Pic a = make_pic(160, 128, DEPTH_TRUE), b = make_pic(160, 128, DEPTH_TRUE), d = make_pic(160, 128, DEPTH_TRUE);
        fill(a.get(), c.a);
        fill(b.get(), c.b);
        c.render(STATE_READY, a.get(), b.get(), d.get(), 0, 0);
        // Every pixel of the pictures is the same, so the first and last words are enough to show
        // that both ends of the frame, 0 and 160 * 128 - 1 = 20479, were reached.
        EXPECT_EQ(d->words()[0], c.want);
        EXPECT_EQ(d->words()[20479], c.want);
    }
}

TEST(FrameArith, FixedSizeMembersCoverExactlyOneFrame) {
    // A taller destination keeps everything below row 127.
    Pic a = make_pic(160, 130, DEPTH_TRUE), b = make_pic(160, 130, DEPTH_TRUE), d = make_pic(160, 130, DEPTH_TRUE);
    // The sources have 130 rows too and would give 2 everywhere. A 9 left at word 20480, the first
    // of row 128, therefore means the member stopped at the frame's size and not for lack of
    // input.
    fill(a.get(), rgb(1, 1, 1));
    fill(b.get(), rgb(1, 1, 1));
    fill(d.get(), rgb(9, 9, 9));
    add_clamp_render(STATE_READY, a.get(), b.get(), d.get(), 0, 0);
    EXPECT_EQ(d->words()[20479], rgb(2, 2, 2));
    EXPECT_EQ(d->words()[20480], rgb(9, 9, 9));
}

TEST(FrameArith, Combine25TakesAnyEqualWidthsAndSrc1sRows) {
    std::mt19937 rng(25);
    // Only the first source is short, with 100 rows against 128, and the width is not the 160 of a
    // full frame.
    Pic a = make_pic(128, 100, DEPTH_TRUE), b = make_pic(128, 128, DEPTH_TRUE), d = make_pic(128, 128, DEPTH_TRUE);
    fill_random(a.get(), rng);
    fill_random(b.get(), rng);
    fill(d.get(), rgb(9, 9, 9));
    combine25_render(STATE_READY, a.get(), b.get(), d.get(), 0, 0);
    for (int i = 0; i < 128 * 100; ++i) ASSERT_EQ(d->words()[i], ref_combine25(a->words()[i], b->words()[i])) << i;
    // The first word of row 100 must keep its filler although the second source still has rows
    // there.
    EXPECT_EQ(d->words()[128 * 100], rgb(9, 9, 9));
}

TEST(FrameArith, ChecksSizeBeforeDepthAndWriteNothing) {
    struct Case {
        // Width, height and depth of the first source, the second source and the destination, in
        // that order.
        std::int32_t w1, h1, d1, w2, h2, d2, wd, hd, dd;
        bool sizeFault;  // otherwise the depth message
    };
    // For the five fixed-size members.
    const Case fixed[] = {
        {128, 128, 18, 160, 128, 18, 160, 128, 18, true},   // src1 128 wide
        {160, 128, 18, 128, 128, 18, 160, 128, 18, true},   // src2 128 wide
        {160, 128, 18, 160, 128, 18, 128, 128, 18, true},   // dst 128x128: a frame's 20480 words into 16384
        {128, 128, 8, 160, 128, 18, 160, 128, 18, true},    // size before depth
        {160, 128, 18, 160, 128, 8, 160, 128, 18, false},   // a 160-wide CLUT picture
        {160, 128, 18, 160, 128, 18, 160, 128, 8, false},
        {160, 128, 18, 160, 64, 18, 160, 128, 18, true},    // too few rows for a frame
        {160, 128, 18, 160, 64, 8, 160, 128, 18, false},    // ... but a CLUT one still says depth
    };
    // Read together, the rows fix an order for the sources: a wrong width is reported before a
    // wrong depth (128x128 at 8), but a wrong depth before missing rows (160x64 at 8).
    for (const Member& m : MEMBERS) {
        // combine25 accepts widths other than 160 as long as they agree, so it has its own table
        // below.
        if (m.render == combine25_render) continue;
        for (const Case& c : fixed) {
            SCOPED_TRACE(m.name);
            Pic a = make_pic(c.w1, c.h1, c.d1), b = make_pic(c.w2, c.h2, c.d2), d = make_pic(c.wd, c.hd, c.dd);
            // Handing over d makes expect_fatal compare its bytes before and after, so a member
            // that writes even one changed pixel ahead of its checks fails.
            expect_fatal([&] { m.render(STATE_READY, a.get(), b.get(), d.get(), 0, 0); },
                         c.sizeFault ? m.sizeMessage : m.depthMessage, d.get());
        }
    }
    // A second source shorter than the first is refused, while the test above accepts a shorter
    // first source: the other two pictures must have at least the first one's rows. In the 8-bit
    // row all sizes agree, which leaves only the depth to report.
    const Case mix[] = {
        {128, 128, 18, 160, 128, 18, 160, 128, 18, true},  // src1 against src2
        {128, 128, 18, 128, 128, 18, 160, 128, 18, true},  // dst against src2
        {128, 128, 18, 128, 128, 8, 128, 128, 18, false},
        {128, 128, 18, 128, 100, 18, 128, 128, 18, true},  // src2 shorter than src1
        {128, 128, 18, 128, 128, 18, 128, 100, 18, true},  // dst shorter than src1
    };
    for (const Case& c : mix) {
        Pic a = make_pic(c.w1, c.h1, c.d1), b = make_pic(c.w2, c.h2, c.d2), d = make_pic(c.wd, c.hd, c.dd);
        expect_fatal([&] { combine25_render(STATE_READY, a.get(), b.get(), d.get(), 0, 0); },
                     c.sizeFault ? "25p combine, wrong bitmapsize!" : "25p combinde, wrong depth!", d.get());
    }
}

}  // namespace
