// Balls: the two-group layout, one motion step towards the attractor, the
// 16-bit clipping of blob corners, the blob addends, and the stamp of a whole
// swarm against a plain per-pixel twin.
#include "effects/particles3d/balls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/support/effect_fixture.h"

namespace {

constexpr int W = 160, H = 128;
// A marker for records that must not be written. The layout tests expect positions of 100 or 210
// and kinds 0 to 3, so a record that was laid out cannot be mistaken for it.
const Ball UNTOUCHED{-7.0f, -7.0f, -7.0f, -7.0f, 9};

// The pool is global and outlives each test, so it is refilled with the marker before every one;
// otherwise records from an earlier test could satisfy a later check.
struct Balls : ::testing::Test {
    void SetUp() override { ballPool.fill(UNTOUCHED); }
    fx::Pic dst = blank(W, H);
    static fx::Pic blank(int w, int h) { return fx::make_pic(w, h, DEPTH_TRUE); }
};

// Floats are compared exactly. The hand-written expectations are sums of powers of two such as
// -0.9375 and 156.5, which a float holds without rounding.
void expect_ball(const Ball& b, Ball e, int index) {
    EXPECT_EQ(b.x, e.x) << index;
    EXPECT_EQ(b.y, e.y) << index;
    EXPECT_EQ(b.vx, e.vx) << index;
    EXPECT_EQ(b.vy, e.vy) << index;
    EXPECT_EQ(b.kind, e.kind) << index;
}

// The parameters of a step that leaves positions where they are: the pull is
// negligible and there is no damping.
constexpr BallsParams STILL{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1e20f, 1};

// The addends of each kind's 3x3 blob, row by row.
constexpr std::uint32_t BLOBS[4][9] = {
    {0x00080800, 0x04101004, 0x00080800, 0x00101000, 0x18202018, 0x00101000, 0x00080800, 0x04101004, 0x00080800},
    {0x08080008, 0x10100010, 0x08080008, 0x10100010, 0x20201820, 0x10100010, 0x08080008, 0x10100410, 0x08080008},
    {0x08000808, 0x10001010, 0x08000808, 0x10001010, 0x20182020, 0x10001010, 0x08000808, 0x10041010, 0x08000808},
    {0x00000800, 0x00001000, 0x00000800, 0x00001000, 0x18182018, 0x00001000, 0x00000800, 0x04041004, 0x00000800},
};

// The stamp one pixel at a time: each visible particle of a valid kind, in
// pool order, adds its blob's nine addends with sat_add18 and touches no
// other word.
void stamp_reference(std::vector<std::uint32_t>& words, int w, int h, int count) {
    for (int i = 0; i < count; ++i) {
        const Ball& b = ballPool[static_cast<std::size_t>(i)];
        const int ux = static_cast<int>(b.x) & 0xFFFF, uy = static_cast<int>(b.y) & 0xFFFF;
        if (ux >= 2 * (w - 3) || uy >= h - 2 || b.kind < 0 || b.kind > 3) continue;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                std::uint32_t& word = words[static_cast<std::size_t>((uy + r) * w + (ux >> 1) + c)];
                word = sat_add18(word, BLOBS[b.kind][r * 3 + c]);
            }
    }
}

// The nonzero pixels' bounding box, or {-1, ...} for none.
struct Box {
    // Both corners are inclusive, so a full 3 by 3 blob at column 20 spans 20 to 22.
    int x0, y0, x1, y1;
};
Box nonzero_box(const Bitmap* b) {
    Box box{-1, -1, -1, -1};
    for (int y = 0; y < b->height; ++y) {
        for (int x = 0; x < b->width; ++x) {
            if (b->words()[y * b->width + x] == 0) continue;
            // -1 means that no pixel has been found yet. A later row may begin further left, so x0
            // can still drop, while y0 is final once set because rows are visited from the top.
            if (box.x0 < 0 || x < box.x0) box.x0 = x;
            if (box.y0 < 0) box.y0 = y;
            box.x1 = std::max(box.x1, x);
            box.y1 = y;
        }
    }
    return box;
}

}  // namespace

// A count of 80 makes two groups of 40, each with its own start point and its own index from 0.
// The expected velocities step by 1/16, with vx advancing per index and vy per 32: index 39 = 32 +
// 7 has vx = -1 + 7/16 = -0.5625 and vy = -1 + 1/16 = -0.9375.
TEST_F(Balls, LayoutIsTwoGroupsOnAVelocityLattice) {
    const BallsParams p{0, 0, 0, 0, 1, 1, 80};
    EXPECT_EQ(balls_init(&p, nullptr, nullptr, 0), EffectState{&p});
    expect_ball(ballPool[0], {100.0f, 20.0f, -1.0f, -1.0f, 0}, 0);
    expect_ball(ballPool[1], {100.0f, 20.0f, -0.9375f, -1.0f, 0}, 1);
    expect_ball(ballPool[15], {100.0f, 20.0f, -0.0625f, -1.0f, 3}, 15);
    expect_ball(ballPool[39], {100.0f, 20.0f, -0.5625f, -0.9375f, 1}, 39);
    expect_ball(ballPool[40], {210.0f, 60.0f, -1.0f, -1.0f, 0}, 40);
    expect_ball(ballPool[40 + 33], {210.0f, 60.0f, -0.9375f, -0.9375f, 0}, 73);
    expect_ball(ballPool[80], UNTOUCHED, 80);
}

TEST_F(Balls, SmallOddAndOversizedCounts) {
    struct Case {
        std::int32_t count;
        int firstUntouched;
    };
    // Each group gets half the count, rounded down: 5 gives two groups of 2 and leaves record 4
    // alone, and 1 gives no balls, just like 0 and -3.
    for (const Case c : {Case{5, 4}, {1, 0}, {0, 0}, {-3, 0}}) {
        // Without this refill the records written for the count of 5 would still be there when the
        // smaller counts are checked.
        ballPool.fill(UNTOUCHED);
        const BallsParams p{0, 0, 0, 0, 1, 1, c.count};
        balls_init(&p, nullptr, nullptr, 0);
        expect_ball(ballPool[static_cast<std::size_t>(c.firstUntouched)], UNTOUCHED, c.count);
    }
    // Clamped to the pool: the last record is group index 2047 of the second group.
    const BallsParams big{0, 0, 0, 0, 1, 1, 5000};
    balls_init(&big, nullptr, nullptr, 0);
    // Index 2047 is 63 * 32 + 31. Both velocities are 0.9375 = -1 + 31/16, so the vy step also
    // starts over after 32 rows.
    expect_ball(ballPool[BALLS_MAX - 1], {210.0f, 60.0f, 0.9375f, 0.9375f, 3}, BALLS_MAX - 1);
    // The state still points at the record with a count of 5000, so the render must limit the
    // count itself. The call only has to return; nothing is compared afterwards.
    balls_render(EffectState{&big}, nullptr, nullptr, dst.get(), 0, 0);
}

// The numbers fix the order of a step: add the kick, damp, then move. Ball 0 gets (0 + 1) * 0.5 =
// 0.5 and ends at 156.5; damping before the kick, or moving before damping, would put it at 157.
// Ball 1 gets (2 - 1) * 0.5 = 0.5.
TEST_F(Balls, OneStepPullsTowardsTheAttractorAndDamps) {
    // At time 0 the attractor is at (160, 64 + ampY) = (160, 72).
    const BallsParams p{48.0f, 8.0f, 0.3f, 0.25f, 0.5f, 0.25f, 3};
    ballPool[0] = {156.0f, 72.0f, 0.0f, 0.0f, 0};   // 4 left: kick 4 / (16 * 0.25) = 1
    ballPool[1] = {160.0f, 76.0f, 0.0f, 2.0f, 0};   // 4 below: kick -1
    ballPool[2] = {160.0f, 72.0f, 0.25f, 0.0f, 0};  // on it: no kick
    balls_render(EffectState{&p}, nullptr, nullptr, dst.get(), 0, 0);
    expect_ball(ballPool[0], {156.5f, 72.0f, 0.5f, 0.0f, 0}, 0);
    expect_ball(ballPool[1], {160.0f, 76.5f, 0.0f, 0.5f, 0}, 1);
    expect_ball(ballPool[2], {160.125f, 72.0f, 0.125f, 0.0f, 0}, 2);
    expect_ball(ballPool[3], UNTOUCHED, 3);
}

TEST_F(Balls, AttractorFollowsItsPath) {
    const BallsParams p{48.0f, 24.0f, 0.3f, 0.25f, 1.0f, 0.8f, 1};
    const std::int32_t t = 1234567;
    // The time goes through float before it is widened to double. This value is below 2^24, so the
    // float holds it exactly.
    const double td = static_cast<double>(static_cast<float>(t));
    // The sine is taken in double and narrowed to float before scaling. The same steps are needed
    // here because the ball must sit on the attractor to the last bit; any distance left over
    // would act as a pull and move it.
    const float cx = 160.0f + 48.0f * static_cast<float>(std::sin(static_cast<double>(0.3f) * 6.28e-6 * td));
    const float cy = 64.0f + 24.0f * static_cast<float>(std::cos(static_cast<double>(0.25f) * 6.28e-6 * td));
    ballPool[0] = {cx, cy, 0.0f, 0.0f, 0};  // exactly on the attractor: it stays
    balls_render(EffectState{&p}, nullptr, nullptr, dst.get(), t, 0);
    expect_ball(ballPool[0], {cx, cy, 0.0f, 0.0f, 0}, 0);
}

TEST_F(Balls, BlobCornersClipInSixteenBits) {
    struct Case {
        float x, y;
        Box box;
    };
    // The expected column is half the truncated x and the row is the truncated y. 313 gives column
    // 156 and is drawn, while 314 gives 157 and is not. -0.5 truncates to 0 and stays visible, but
    // -1 has the low bits 0xFFFF and is dropped. 65540 keeps the low 16 bits 4 and lands in column
    // 2.
    const Case cases[] = {
        {313.9f, 10.0f, {156, 10, 158, 12}},
        {314.0f, 10.0f, {-1, -1, -1, -1}},
        {-0.5f, 10.0f, {0, 10, 2, 12}},
        {-1.0f, 10.0f, {-1, -1, -1, -1}},
        {65540.0f, 10.0f, {2, 10, 4, 12}},
        {40.0f, 125.9f, {20, 125, 22, 127}},
        {40.0f, 126.0f, {-1, -1, -1, -1}},
        {40.0f, -0.5f, {20, 0, 22, 2}},
        {3e10f, 10.0f, {-1, -1, -1, -1}},  // saturates to INT32_MAX: low bits 0xFFFF
    };
    for (const Case& c : cases) {
        // Every addend of kind 1 is nonzero, so on a blank picture the bounding box shows the
        // whole blob.
        ballPool[0] = {c.x, c.y, 0.0f, 0.0f, 1};
        fx::Pic out = blank(W, H);
        balls_render(EffectState{&STILL}, nullptr, nullptr, out.get(), 0, 0);
        // The ball must not have moved during the step, or the box below would belong to a
        // position other than the one in the table.
        ASSERT_EQ(ballPool[0].x, c.x);
        const Box b = nonzero_box(out.get());
        EXPECT_EQ(b.x0, c.box.x0) << c.x << "," << c.y;
        EXPECT_EQ(b.y0, c.box.y0) << c.x << "," << c.y;
        EXPECT_EQ(b.x1, c.box.x1) << c.x << "," << c.y;
        EXPECT_EQ(b.y1, c.box.y1) << c.x << "," << c.y;
    }
}

TEST_F(Balls, BlobsAddTheirKindsTableWithSaturation) {
    const auto& blobs = BLOBS;
    for (int kind = -1; kind <= 4; ++kind) {
        for (std::uint32_t base : {0u, 0x30303030u}) {
            fx::Pic out = blank(W, H);
            std::fill(out->words(), out->words() + W * H, base);
            ballPool[0] = {21.0f, 7.0f, 0.0f, 0.0f, kind};  // corner at column 10, row 7
            balls_render(EffectState{&STILL}, nullptr, nullptr, out.get(), 0, 0);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const bool inBlob = kind >= 0 && kind <= 3 && x >= 10 && x < 13 && y >= 7 && y < 10;
                    const std::uint32_t e = inBlob ? sat_add18(base, blobs[kind][(y - 7) * 3 + (x - 10)]) : base;
                    ASSERT_EQ(out->words()[y * W + x], e) << "kind " << kind << " at " << x << "," << y;
                }
            }
        }
    }
    // Saturation per field, fourth field included.
    EXPECT_EQ(sat_add18(0x30303030u, blobs[0][4]), 0x3f3f3f3fu);
}

// A swarm over any words (bits outside the fields set too), blobs
// overlapping, at the right and bottom edges and beyond them, every kind and
// two that draw nothing, on pictures of several widths: the stamp, whichever
// way it is built (four words at a time with vector units), leaves exactly
// the words of its plain twin.
TEST_F(Balls, TheStampMatchesItsPlainTwin) {
    std::mt19937 rng(61);
    for (const auto& [w, h] : {std::pair{160, 128}, {7, 5}, {3, 2}, {33, 40}}) {
        const int count = 600;
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(rng() % (2 * w + 8)) - 4.0f + static_cast<float>(rng() % 4) * 0.25f;
            const float y = static_cast<float>(rng() % (h + 4)) - 2.0f;
            ballPool[static_cast<std::size_t>(i)] = {x, y, 0.0f, 0.0f, static_cast<std::int32_t>(rng() % 6) - 1};
        }
        fx::Pic out = blank(w, h);
        for (int i = 0; i < w * h; ++i) out->words()[i] = rng();
        std::vector<std::uint32_t> want(out->words(), out->words() + w * h);
        stamp_reference(want, w, h, count);

        const BallsParams still{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1e20f, count};
        balls_render(EffectState{&still}, nullptr, nullptr, out.get(), 0, 0);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(out->words()[i], want[static_cast<std::size_t>(i)]) << w << "x" << h << " word " << i;
    }
}

// Two steps are run twice from the same layout, with the first frame going once to a CLUT picture
// and once to a truecolour one. The motion must not depend on whether anything is drawn.
TEST_F(Balls, AClutDestinationIsLeftAloneWhileTheSwarmMoves) {
    const BallsParams p{64.0f, 32.0f, 0.5f, 0.3f, 0.999f, 0.8f, 1536};
    fx::Pic clut = fx::noise_pic(W, H, DEPTH_CLUT, 3);
    const std::vector<std::uint8_t> before(clut->indices(), clut->indices() + W * H);

    balls_init(&p, nullptr, nullptr, 0);
    balls_render(EffectState{&p}, nullptr, nullptr, clut.get(), 0, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), clut->indices()));
    balls_render(EffectState{&p}, nullptr, nullptr, dst.get(), 40000, 0);
    // The pool is copied here because the next balls_init lays it out again for the second run.
    const std::vector<Ball> afterClut(ballPool.begin(), ballPool.begin() + 1536);

    // The same two steps with a truecolour first frame: same swarm, same picture.
    balls_init(&p, nullptr, nullptr, 0);
    // Blobs add to what is already in the picture, so the second frame needs its own blank one.
    // dst likewise holds only the frame at 40000.
    fx::Pic scratch = blank(W, H), second = blank(W, H);
    balls_render(EffectState{&p}, nullptr, nullptr, scratch.get(), 0, 0);
    balls_render(EffectState{&p}, nullptr, nullptr, second.get(), 40000, 0);
    for (int i = 0; i < 1536; ++i) expect_ball(ballPool[static_cast<std::size_t>(i)], afterClut[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(std::equal(second->words(), second->words() + W * H, dst->words()));
    // Two blank pictures would also compare equal, so this makes sure that something was drawn.
    EXPECT_NE(nonzero_box(dst.get()).x0, -1);
}
