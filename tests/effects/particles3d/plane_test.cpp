// The 3D plane: the texture check, the set-up of texture and mesh, the camera
// flight from key to key handed over through deinit, the destinations it
// clears, and a whole flight pinned by a hash.
#include "effects/particles3d/plane.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/particles3d/fire.h"
#include "effects/particles3d/raster.h"
#include "runtime/lfsr.h"
#include "tests/support/effect_fixture.h"

namespace {

constexpr int W = 160, H = 128;
// One entry lasts two seconds here. The tests pass fractions of it as elapsed time, so ENTRY_US /
// 2 puts the camera halfway between two keys (f = 0.5).
constexpr std::int32_t ENTRY_US = 2000000;

// The ten keys of the demo's flight.
const PlaneParams FLIGHT[10] = {
    {4288.5083f, 3423.8762f, -7471.815f, -88, 360, -324},
    {3213.5876f, 3183.5618f, -5742.848f, -160, 360, -324},
    {2348.4092f, 2838.0125f, -4381.034f, -280, 360, -324},
    {1745.406f, 2262.1084f, -3589.0613f, -408, 360, -324},
    {1745.406f, 2262.1084f, -3589.0613f, -464, 280, -24},
    {1458.641f, 1604.4375f, -2966.3752f, -528, 200, 120},
    {1227.9578f, 638.5422f, -2051.8623f, -528, 192, 120},
    {1227.9578f, 638.5422f, -2051.8623f, -600, 192, 468},
    {1227.9578f, 638.5422f, -2051.8623f, -432, 48, 468},
    {2000, 2000, -12408, -144, 48, 468},
};

// The casts take negative angles modulo 2^32, which keeps their low 12 bits: -88 becomes
// 4294967208, and that & 4095 is 4008.
Matrix3 rot(std::int32_t a, std::int32_t b, std::int32_t c) {
    Matrix3 m{};
    rotation_matrix(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c), m);
    return m;
}

// 64-bit FNV-1a; the product wraps modulo 2^64. Passing the last result as h continues the hash,
// so several buffers hash as if joined end to end, and their order matters.
std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// Reads one byte per pixel through indices(), so it fits CLUT pictures only.
int nonzero_bytes(const Bitmap* b) {
    int n = 0;
    for (int i = 0; i < b->width * b->height; ++i) n += b->indices()[i] != 0;
    return n;
}

// The plane, the fire and the shared generator keep their state outside the fixture, so each test
// starts by resetting all three; otherwise the sparks and the starting camera would depend on the
// test that ran before.
struct Plane : ::testing::Test {
    fx::Pic tex = fx::noise_pic(256, 256, DEPTH_CLUT, 21);
    fx::Pic dst = fx::noise_pic(W, H, DEPTH_CLUT, 22);
    void SetUp() override {
        lfsr_reset();
        fire_reset_generators();
        plane_reset();
    }
    // Runs even when an ASSERT has cut a test short before its plane_deinit, and before tex is
    // freed, whose pixels and palette the mesh points into.
    void TearDown() override { plane_reset(); }
    // The state holds only the address of p, so the key must outlive the call.
    void render(const PlaneParams& p, std::int32_t elapsed_us, Bitmap* out) {
        plane_render(EffectState{&p}, tex.get(), nullptr, out, elapsed_us, ENTRY_US);
    }
};

}  // namespace

TEST_F(Plane, InitRejectsAnyTextureButA256SquareClutPicture) {
    struct Case {
        int w, h, depth;
    };
    // Each case breaks one condition: a row short, a column short, or the wrong depth at the right
    // size. Only the first element names Case, which is what lets the list's type be deduced.
    for (const Case c : {Case{256, 255, DEPTH_CLUT}, {255, 256, DEPTH_CLUT}, {256, 256, DEPTH_TRUE}}) {
        const fx::Pic bad = fx::noise_pic(c.w, c.h, c.depth, 1);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        fx::expect_fatal([&] { plane_init(&FLIGHT[0], bad.get(), nullptr, ENTRY_US); }, "water check bitmaps",
                         bad.get());
    }
}

TEST_F(Plane, InitBuildsTheTexturedSquareAndLaysOutTheSparks) {
    // Read before plane_init, because init overwrites entry 0 with entry 1.
    const std::uint32_t entry1 = tex->palette[1];
    EXPECT_EQ(plane_init(&FLIGHT[0], tex.get(), nullptr, ENTRY_US), EffectState{&FLIGHT[0]});
    EXPECT_EQ(tex->palette[0], entry1);
    // The second value the shared generator gives after a reset, so the layout began from the
    // state left by SetUp.
    EXPECT_EQ(sparks[0].col, 188);
    EXPECT_EQ(lfsr_random(), lfsr16_next(3688));  // fire_init_sparks took 40 steps
    EXPECT_EQ(cosTable[0], 1.0f);
    const Mesh* planeMesh = plane_mesh();
    ASSERT_NE(planeMesh, nullptr);
    EXPECT_EQ(planeMesh->vertexCount, 4);
    EXPECT_EQ(planeMesh->triangleCount, 2);
    // A square of side 6000 centred on the origin, flat in z = 0.
    const float corners[4][2] = {{-3000, -3000}, {3000, -3000}, {3000, 3000}, {-3000, 3000}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(planeMesh->vertices[i].x, corners[i][0]);
        EXPECT_EQ(planeMesh->vertices[i].y, corners[i][1]);
        EXPECT_EQ(planeMesh->vertices[i].z, 0.0f);
    }
    // The triangles share the diagonal from corner 0 to corner 2 and give it the same texture
    // coordinates, (0, 0) and (255, 255), so the picture continues across it. 255 is the last
    // column or row of the texture.
    const Triangle& t0 = planeMesh->triangles[0];
    const Triangle& t1 = planeMesh->triangles[1];
    // These compare addresses: the mesh refers to the texture's own pixels and palette, so what
    // the fire writes there reaches the next drawing without rebuilding the mesh.
    EXPECT_EQ(t0.texture, tex->indices());
    EXPECT_EQ(t1.texPalette, tex->palette);
    EXPECT_EQ((std::array{t0.i0, t0.i1, t0.i2, t0.texU0, t0.texV0, t0.texU1, t0.texV1, t0.texU2, t0.texV2}),
              (std::array{0, 1, 2, 0, 0, 255, 0, 255, 255}));
    EXPECT_EQ((std::array{t1.i0, t1.i1, t1.i2, t1.texU0, t1.texV0, t1.texU1, t1.texV1, t1.texU2, t1.texV2}),
              (std::array{0, 2, 3, 0, 0, 255, 255, 0, 255}));
    EXPECT_EQ(planeMesh->position.x, 0.0f);
    plane_deinit(EffectState{&FLIGHT[0]});
    // From here on planeMesh, t0 and t1 must not be used.
    EXPECT_EQ(plane_mesh(), nullptr);
}

TEST_F(Plane, FirstFrameFromTheOriginClearsAndDrawsNothing) {
    plane_init(&FLIGHT[0], tex.get(), nullptr, ENTRY_US);
    const std::vector<std::uint8_t> texBefore(tex->indices(), tex->indices() + 65536);
    render(FLIGHT[0], 0, dst.get());
    // dst began as noise, so a count of zero shows that the frame was cleared as well as that
    // nothing was drawn.
    EXPECT_EQ(nonzero_bytes(dst.get()), 0);
    EXPECT_TRUE(std::equal(tex->palette, tex->palette + 256, dst->palette));
    EXPECT_FALSE(std::equal(texBefore.begin(), texBefore.end(), tex->indices()));  // the fire moved
    const CameraKey origin = plane_camera(plane_last_camera(), FLIGHT[0], 0.0f);
    EXPECT_EQ(origin.position.x, 0.0f);
    EXPECT_EQ(origin.position.z, 0.0f);
    EXPECT_EQ(origin.a, 0);
    const RenderTarget planeTarget = plane_target(dst.get());
    EXPECT_EQ(planeTarget.xLimit, W + 1);
    EXPECT_EQ(planeTarget.height, H);
    EXPECT_EQ(planeTarget.centreX, 80);
    EXPECT_EQ(planeTarget.centreY, 64);
    EXPECT_EQ(planeTarget.stride, W);
    EXPECT_EQ(planeTarget.pixels, dst->indices());
}

TEST_F(Plane, EachEntryFliesFromTheKeyThePreviousDeinitHandedOn) {
    // The fractions tell truncation from rounding: -88.7 must be handed on as -88 and -324.9 as
    // -324, where rounding would give -89 and -325.
    const PlaneParams a{1000.0f, -600.0f, -4000.0f, -88.7f, 360.2f, -324.9f};
    const PlaneParams b{3000.0f, 600.0f, -2000.0f, 10.0f, 0.0f, 0.0f};
    plane_init(&a, tex.get(), nullptr, ENTRY_US);
    // f = 0.5 from the zero key: half the position, halves of the angles,
    // truncated toward zero.
    const CameraKey half = plane_camera(plane_last_camera(), a, 0.5f);
    // The angles halve to -44.35, 180.1 and -162.45; rounding down instead of toward zero would
    // give -45 and -163.
    EXPECT_EQ(half.position.x, 500.0f);
    EXPECT_EQ(half.position.y, -300.0f);
    EXPECT_EQ(half.position.z, -2000.0f);
    EXPECT_EQ((std::array{half.a, half.b, half.c}), (std::array{-44, 180, -162}));
    render(a, ENTRY_US / 2, dst.get());
    EXPECT_EQ(plane_mesh()->rotation, rot(-44, 180, -162));
    plane_deinit(EffectState{&a});
    // The last frame drawn was at the halfway point, yet deinit hands on the whole key: x is 1000,
    // not 500.
    const CameraKey handed = plane_last_camera();
    EXPECT_EQ(handed.position.x, 1000.0f);
    EXPECT_EQ(handed.position.y, -600.0f);
    EXPECT_EQ(handed.position.z, -4000.0f);
    EXPECT_EQ((std::array{handed.a, handed.b, handed.c}), (std::array{-88, 360, -324}));

    plane_init(&b, tex.get(), nullptr, ENTRY_US);
    const CameraKey start = plane_camera(plane_last_camera(), b, 0.0f);
    EXPECT_EQ(start.position.x, 1000.0f);
    EXPECT_EQ(start.position.z, -4000.0f);
    render(b, 0, dst.get());
    EXPECT_EQ(plane_mesh()->rotation, rot(4008, 360, -324));  // -88 & 4095
    // Midway from the handed key to b: x = (1000 + 3000) / 2, y = (-600 + 600) / 2, z = (-4000 -
    // 2000) / 2. The first angle goes from -88 to 10, which gives the -39 expected below.
    const CameraKey middle = plane_camera(plane_last_camera(), b, 0.5f);
    EXPECT_EQ(middle.position.x, 2000.0f);
    EXPECT_EQ(middle.position.y, 0.0f);
    EXPECT_EQ(middle.position.z, -3000.0f);
    render(b, ENTRY_US / 2, dst.get());
    EXPECT_EQ(plane_mesh()->rotation, rot(-39, 180, -162));
    plane_deinit(EffectState{&b});
}

TEST_F(Plane, TheDemoFlightSeesTheTexture) {
    // The hash pins this implementation's pictures; a change to it must come
    // with a reason.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    int drawnFrames = 0;
    // The keys must run in order, with a deinit after each, since every entry starts where the
    // previous one ended. Each render also moves the fire, so adding, dropping or reordering
    // frames changes the hash.
    for (const PlaneParams& key : FLIGHT) {
        plane_init(&key, tex.get(), nullptr, ENTRY_US);
        for (std::int32_t t : {0, 500000, 1000000, 1999000}) {
            render(key, t, dst.get());
            hash = fnv1a(dst->indices(), W * H, hash);
            // A frame counts as drawn when more than 5120 of its 20480 bytes are nonzero. Ten keys
            // at four times each make 40 frames.
            drawnFrames += nonzero_bytes(dst.get()) > W * H / 4;
        }
        plane_deinit(EffectState{&key});
    }
    // The final texture goes in last, so a change in the fire shows even where no frame displayed
    // it.
    hash = fnv1a(tex->indices(), 65536, hash);
    EXPECT_EQ(drawnFrames, 39);  // all but the first frame, at the origin
    EXPECT_EQ(hash, 0x512f346ae7b45d49ull);
}

TEST_F(Plane, ATruecolourDestinationIsOnlyCleared) {
    fx::Pic wide = fx::noise_pic(W, H, DEPTH_TRUE, 23);
    // Without this first entry the camera would start at the origin, where even a CLUT picture
    // stays empty, and an all-zero result would not show that drawing was skipped.
    plane_init(&FLIGHT[0], tex.get(), nullptr, ENTRY_US);  // the flight's first key handed on
    plane_deinit(EffectState{&FLIGHT[0]});
    plane_init(&FLIGHT[1], tex.get(), nullptr, ENTRY_US);
    render(FLIGHT[1], 0, dst.get());
    ASSERT_GT(nonzero_bytes(dst.get()), W * H / 4);  // a CLUT picture shows the plane here
    render(FLIGHT[1], 0, wide.get());
    EXPECT_TRUE(std::all_of(wide->words(), wide->words() + W * H, [](std::uint32_t w) { return w == 0; }));
    // The stride counts bytes: 640 for 160 four-byte pixels, against 160 for a CLUT picture.
    EXPECT_EQ(plane_target(wide.get()).stride, W * 4);
    plane_deinit(EffectState{&FLIGHT[1]});
}

TEST_F(Plane, EveryByteOfAnOddSizedDestinationIsCleared) {
    // 35 bytes is not a multiple of four, so a clear that worked only in whole words would leave
    // the last three as noise. The view from the origin draws nothing that could hide them.
    fx::Pic odd = fx::noise_pic(7, 5, DEPTH_CLUT, 24);
    plane_init(&FLIGHT[0], tex.get(), nullptr, ENTRY_US);
    render(FLIGHT[0], 0, odd.get());
    EXPECT_EQ(nonzero_bytes(odd.get()), 0);
    plane_deinit(EffectState{&FLIGHT[0]});
}

// Neither the destination nor the texture (whose fire would move first) is
// touched before the check.
TEST_F(Plane, ADestinationTallerThanTheEdgeTablesEndsTheRunUntouched) {
    plane_init(&FLIGHT[0], tex.get(), nullptr, ENTRY_US);
    // One row over the limit of 1024.
    const fx::Pic tall = fx::noise_pic(4, 1025, DEPTH_CLUT, 25);
    // Copied after plane_init, which itself changes palette entry 0, so the comparison covers the
    // refused render alone.
    const std::vector<std::uint8_t> texture = fx::bytes_of(tex.get());
    fx::expect_fatal([&] { plane_render(EffectState{&FLIGHT[0]}, tex.get(), nullptr, tall.get(), 0, ENTRY_US); },
                     "3D plane dest pic must not have more than 1024 rows!!", tall.get());
    EXPECT_TRUE(fx::bytes_of(tex.get()) == texture);
    plane_deinit(EffectState{&FLIGHT[0]});
}
