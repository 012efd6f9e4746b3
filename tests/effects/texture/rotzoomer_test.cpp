// The Zoomrotator against a per-pixel reference of its formulas, its named
// cases, its three depth combinations and its checks in their order.
#include "effects/texture/rotzoomer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/effect_fixture.h"

namespace {
constexpr RotzoomerParams IN_USE{.scaleBase = 0.0f, .scaleSwing = 32.0f, .scaleCycles = 5.0f,
                                 .angleBase = 0.0f, .angleSwing = 720.0f, .angleCycles = 1.0f};
constexpr std::int32_t DURATION = 20000000;

struct Reference {
    std::vector<std::int32_t> address;  // texel address per destination pixel
    int carries = 0;                    // pixels whose column parts carried into the row
};

// Per pixel: both walks run from the start to the pixel's column and row, and
// their texel addresses are added.
Reference reference(const RotzoomerParams& p, std::int32_t w, std::int32_t h, std::int32_t elapsed,
                    std::int32_t duration) {
    const float t = static_cast<float>(static_cast<double>(elapsed) / duration);
    const double turn = static_cast<double>(t) * 6.28;
    const float angle = p.angleBase + static_cast<float>(std::cos(turn * p.angleCycles)) * p.angleSwing;
    const float scale = p.scaleBase + static_cast<float>(std::cos(turn * p.scaleCycles)) * p.scaleSwing;
    auto cosd = [](float deg) { return static_cast<float>(std::cos(static_cast<double>(deg / 180.0f) * 3.14)); };
    auto sind = [](float deg) { return static_cast<float>(std::sin(static_cast<double>(deg / 180.0f) * 3.14)); };
    const float au = scale * cosd(angle), av = scale * sind(angle);
    const float duc = 2.0f * ((scale * cosd(angle + 90.0f) - au) / static_cast<float>(w));
    const float dvc = 2.0f * ((scale * sind(angle + 90.0f) - av) / static_cast<float>(w));
    const float dur = 2.0f * ((scale * cosd(angle - 90.0f) - au) / static_cast<float>(h));
    const float dvr = 2.0f * ((scale * sind(angle - 90.0f) - av) / static_cast<float>(h));
    Reference r;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float uc = au + 32.0f, vc = av + 32.0f, ur = uc, vr = vc;
            for (int k = 0; k < x; ++k) uc += duc, vc += dvc;
            for (int k = 0; k < y; ++k) ur += dur, vr += dvr;
            const int cu = static_cast<int>(uc) & 127, cv = static_cast<int>(vc) & 127;
            const int ru = static_cast<int>(ur) & 127, rv = static_cast<int>(vr) & 127;
            if (cu + ru >= 128) ++r.carries;
            r.address.push_back((cu + cv * 128 + ru + rv * 128) & 16383);
        }
    }
    return r;
}

EffectState start(const RotzoomerParams& p) { return ROTZOOMER.init(&p, nullptr, nullptr, DURATION); }
}  // namespace

TEST(Rotzoomer, InitCopiesTheRecord) {
    RotzoomerParams p = IN_USE;
    const EffectState s = ROTZOOMER.init(&p, nullptr, nullptr, 1234);
    p.scaleSwing = 0.0f;
    // A copy: the change to the record after init does not reach it.
    const RotzoomerState& st = s.as<RotzoomerState>();
    EXPECT_EQ(std::memcmp(&st.params, &IN_USE, sizeof IN_USE), 0);
    EXPECT_EQ(st.duration_us, 1234);
    ROTZOOMER.deinit(s);
}

// A CLUT picture into truecolour, as the timeline uses it, at several times
// (after the end too) and sizes, and records with negative and swinging scales.
TEST(Rotzoomer, MatchesReference) {
    fx::Pic src = fx::noise_pic(128, 140, DEPTH_CLUT, 21);
    const RotzoomerParams other{-20.0f, 5.0f, 2.0f, 45.0f, 30.0f, 3.0f};
    // Beyond 32 texels the walks leave 0..127 and wrap, so the two column
    // parts of an address can add up past 127.
    const RotzoomerParams wide{50.0f, 10.0f, 1.0f, 10.0f, 90.0f, 2.0f};
    const struct {
        const RotzoomerParams* p;
        std::int32_t w, h, elapsed;
    } cases[] = {
        {&IN_USE, 160, 128, 0},         {&IN_USE, 160, 128, 3300000}, {&IN_USE, 160, 128, 7770000},
        {&IN_USE, 160, 128, 19999000},  {&IN_USE, 160, 128, 25000000}, {&IN_USE, 37, 23, 1000000},
        {&IN_USE, 160, 160, 12345000},  {&other, 160, 128, 4000000},  {&other, 1, 1, 1000000},
        {&wide, 160, 128, 2500000},    {&wide, 64, 100, 16000000},
    };
    int carries = 0;
    for (const auto& c : cases) {
        fx::Pic dst = fx::noise_pic(c.w, c.h, DEPTH_TRUE, 22);
        const EffectState s = start(*c.p);
        rotzoomer_render(s, src.get(), nullptr, dst.get(), c.elapsed, DURATION);
        ROTZOOMER.deinit(s);
        const Reference r = reference(*c.p, c.w, c.h, c.elapsed, DURATION);
        carries += r.carries;
        for (int i = 0; i < c.w * c.h; ++i)
            ASSERT_EQ(dst->words()[i], src->palette[src->indices()[r.address[i]]])
                << c.w << "x" << c.h << " at " << c.elapsed << " pixel " << i;
    }
    EXPECT_GT(carries, 0);  // column 127 + 1 reads column 0 of the next row
}

// At t = 0 the record in use turns by 12.56 radians at scale 32: the column
// and the row walk both start at (32 + 32 cos 12.56, 32 + 32 sin 12.56) =
// (63.999, 31.796), address 63 + 31 * 128, so the top-left pixel is column
// 126 of row 62. One pixel right, the column walk has moved by
// 2 (32 (cos 14.13, sin 14.13) - (31.999, -0.204)) / 160 = (-0.397, 0.403)
// to (63.602, 32.199), address 63 + 32 * 128: column 126 of row 63.
TEST(Rotzoomer, TopLeftAtTheStart) {
    fx::Pic src = fx::noise_pic(128, 128, DEPTH_CLUT, 23);
    fx::Pic dst = fx::noise_pic(160, 128, DEPTH_TRUE, 24);
    const EffectState s = start(IN_USE);
    rotzoomer_render(s, src.get(), nullptr, dst.get(), 0, DURATION);
    ROTZOOMER.deinit(s);
    EXPECT_EQ(dst->words()[0], src->palette[src->indices()[62 * 128 + 126]]);
    EXPECT_EQ(dst->words()[1], src->palette[src->indices()[63 * 128 + 126]]);
}

TEST(Rotzoomer, ScaleZeroShowsTheCentreTexel) {
    fx::Pic src = fx::noise_pic(128, 128, DEPTH_TRUE, 25);
    fx::Pic dst = fx::noise_pic(160, 128, DEPTH_TRUE, 26);
    const EffectState s = start({0.0f, 0.0f, 1.0f, 33.0f, 10.0f, 1.0f});
    rotzoomer_render(s, src.get(), nullptr, dst.get(), 5000000, DURATION);
    ROTZOOMER.deinit(s);
    for (int i = 0; i < 160 * 128; ++i) ASSERT_EQ(dst->words()[i], src->words()[8256]) << i;
}

// Truecolour into truecolour copies words; CLUT into CLUT copies indices and
// then the palette, even into a destination without rows. Each at a width
// of whole groups of eight pixels and at one with a rest, so that both the
// vector rows (eight sums at a time) and their scalar rest meet the plain
// per-pixel reference.
TEST(Rotzoomer, OtherDepths) {
    fx::Pic trueSrc = fx::noise_pic(128, 128, DEPTH_TRUE, 27);
    fx::Pic clutSrc = fx::noise_pic(128, 128, DEPTH_CLUT, 29);
    fx::Pic noRows = fx::noise_pic(160, 0, DEPTH_CLUT, 31);
    const EffectState s = start(IN_USE);
    for (const auto& [w, h] : {std::pair{160, 128}, {37, 23}}) {
        const Reference r = reference(IN_USE, w, h, 4000000, DURATION);
        fx::Pic trueDst = fx::noise_pic(w, h, DEPTH_TRUE, 28);
        fx::Pic clutDst = fx::noise_pic(w, h, DEPTH_CLUT, 30);
        rotzoomer_render(s, trueSrc.get(), nullptr, trueDst.get(), 4000000, DURATION);
        rotzoomer_render(s, clutSrc.get(), nullptr, clutDst.get(), 4000000, DURATION);
        for (int i = 0; i < w * h; ++i) {
            ASSERT_EQ(trueDst->words()[i], trueSrc->words()[r.address[i]]) << w << "x" << h << " pixel " << i;
            ASSERT_EQ(clutDst->indices()[i], clutSrc->indices()[r.address[i]]) << w << "x" << h << " pixel " << i;
        }
        for (int i = 0; i < 256; ++i) ASSERT_EQ(clutDst->palette[i], clutSrc->palette[i]);
    }
    rotzoomer_render(s, clutSrc.get(), nullptr, noRows.get(), 4000000, DURATION);
    ROTZOOMER.deinit(s);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(noRows->palette[i], clutSrc->palette[i]);
}

TEST(Rotzoomer, FatalChecksInOrder) {
    const char* size = "rotzoomer source pic must be 128x128";
    const char* depth = "rotzoomer don\xb4t support true to pal";
    const char* dest = "rotzoomer dest pic must be at most 160x160";
    const struct {
        std::int32_t srcW, srcH, srcDepth, dstW, dstH, dstDepth;
        const char* message;
    } cases[] = {
        {127, 128, DEPTH_CLUT, 160, 128, DEPTH_TRUE, size},
        {256, 128, DEPTH_CLUT, 160, 128, DEPTH_TRUE, size},
        {128, 100, DEPTH_CLUT, 160, 128, DEPTH_TRUE, size},  // too short to read 128 rows
        {127, 128, DEPTH_TRUE, 160, 128, DEPTH_CLUT, size},  // the width is checked first
        {128, 128, DEPTH_TRUE, 160, 128, DEPTH_CLUT, depth},
        {128, 128, DEPTH_CLUT, 160, 128, 16, depth},
        {128, 128, 16, 160, 128, DEPTH_TRUE, depth},
        {128, 128, DEPTH_CLUT, 161, 128, DEPTH_TRUE, dest},
        {128, 128, DEPTH_CLUT, 160, 161, DEPTH_CLUT, dest},
    };
    const EffectState s = start(IN_USE);
    for (const auto& c : cases) {
        fx::Pic src = fx::noise_pic(c.srcW, c.srcH, c.srcDepth, 32);
        const fx::Pic dst = fx::noise_pic(c.dstW, c.dstH, c.dstDepth, 33);
        fx::expect_fatal([&] { rotzoomer_render(s, src.get(), nullptr, dst.get(), 1000000, DURATION); }, c.message,
                         dst.get());
    }
    ROTZOOMER.deinit(s);
}
