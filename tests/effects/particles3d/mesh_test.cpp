// The 3D core: trig tables with 3.14 for pi, the rotation matrix (identity,
// angle wrap, single-axis forms, orthonormality) and the camera transform.
#include "effects/particles3d/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/support/effect_fixture.h"

namespace {

// Compares with exact equality, so it suits results that must agree to the last bit, such as a
// wrapped angle against its plain form. Negative zero equals zero here, so a term like -s with s =
// 0 still passes.
void expect_same(const Matrix3& a, const Matrix3& b, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a[r][c], b[r][c]) << what << " M" << r << "[" << c << "]";
}

// The casts keep negative angles usable: -1 becomes 2^32 - 1, and since 4096 divides 2^32, its low
// twelve bits are still 4095.
Matrix3 rot(std::int32_t a, std::int32_t b, std::int32_t c) {
    Matrix3 m{};
    rotation_matrix(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c), m);
    return m;
}

struct Mesh3D : ::testing::Test {
    void SetUp() override { build_trig_tables(); }
};

}  // namespace

TEST_F(Mesh3D, TablesUse314ForPi) {
    EXPECT_EQ(sinTable[0], 0.0f);
    EXPECT_EQ(cosTable[0], 1.0f);
    // A quarter turn is 1.57 radians, so its cosine is not 0.
    EXPECT_NEAR(cosTable[1024], 0.000796f, 1e-6f);
    // Entry 2048 stands for 3.14 radians, which falls short of a true half turn by about
    // 0.0015927; the sine this close to pi equals that shortfall.
    EXPECT_NEAR(sinTable[2048], 0.0015927f, 1e-6f);
    for (int k = 0; k < TRIG_STEPS; ++k) {
        // One step is 3.14 / 2048 radians. The tolerance leaves room for float rounding only: a
        // table built with a more exact pi would be off by about 0.0008 at entry 1024 and fail.
        const double r = k * 3.14 / 2048.0;
        ASSERT_NEAR(sinTable[static_cast<std::size_t>(k)], std::sin(r), 4e-7) << k;
        ASSERT_NEAR(cosTable[static_cast<std::size_t>(k)], std::cos(r), 4e-7) << k;
    }
}

TEST_F(Mesh3D, ZeroAnglesGiveTheIdentityAndAnglesWrapAt4096) {
    expect_same(rot(0, 0, 0), Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "identity");
    const std::int32_t a = 123, b = 2222, c = 3999;
    const Matrix3 base = rot(a, b, c);
    // The sums are 4219, -1874 and 12191, which reduce modulo 4096 to 123, 2222 and 3999 again, so
    // the same table entries must give identical floats.
    expect_same(rot(a + 4096, b - 4096, c + 8192), base, "whole turns");
    expect_same(rot(-1, 0, 0), rot(4095, 0, 0), "a = -1");
    expect_same(rot(0, -1, 0), rot(0, 4095, 0), "b = -1");
    expect_same(rot(0, 0, -1), rot(0, 0, 4095), "c = -1");
    expect_same(rot(-88, 0, 0), rot(4008, 0, 0), "a = -88");
}

TEST_F(Mesh3D, EachAngleTurnsAboutItsOwnAxis) {
    // Step 700 is about 1.07 radians, with sine near 0.88 and cosine near 0.48. The two differ
    // clearly, so a swapped pair or a wrong sign shows up.
    const float s = sinTable[700], c = cosTable[700];
    expect_same(rot(700, 0, 0), Matrix3{{{1, 0, 0}, {0, c, s}, {0, -s, c}}}, "a about x");
    expect_same(rot(0, 700, 0), Matrix3{{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}}, "b about y");
    expect_same(rot(0, 0, 700), Matrix3{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}}, "c about z");
}

// Using 3.14 shifts each angle slightly but takes sine and cosine at the same shifted angle, so
// the rows must still have unit length and be perpendicular.
TEST_F(Mesh3D, EveryMatrixIsAProperRotation) {
    std::mt19937 rng(4);
    for (int i = 0; i < 200; ++i) {
        const Matrix3 m = rot(static_cast<std::int32_t>(rng() & 4095), static_cast<std::int32_t>(rng() & 4095),
                              static_cast<std::int32_t>(rng() & 4095));
        for (int r = 0; r < 3; ++r) {
            for (int q = 0; q < 3; ++q) {
                double dot = 0;
                for (int k = 0; k < 3; ++k) dot += static_cast<double>(m[r][k]) * m[q][k];
                ASSERT_NEAR(dot, r == q ? 1.0 : 0.0, 1e-5) << i;
            }
        }
        // Perpendicular unit rows also allow a mirror image, whose determinant is -1; a result of
        // +1 rules that out.
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        ASSERT_NEAR(det, 1.0, 1e-5) << i;
    }
}

TEST_F(Mesh3D, TransformMovesByPositionAndCameraThenRotatesRowVectors) {
    Mesh* mesh = mesh_new(1, 4, 10.0f, 20.0f, 30.0f);
    EXPECT_EQ(mesh->vertexCount, 4);
    EXPECT_EQ(mesh->triangleCount, 1);
    expect_same(mesh->rotation, Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "new mesh");
    mesh->vertices[0] = {1.0f, 2.0f, -22.0f, 0};    // z 8.0 exactly: not near
    mesh->vertices[1] = {0.0f, 0.0f, -22.001f, 0};  // z 7.999: near
    mesh->vertices[2] = {-5.0f, 7.0f, 100.0f, 0};
    mesh->vertices[3] = {2.0f, 3.0f, 5.0f, 0};
    // With the identity matrix each result is vertex + position - camera. Vertex 0 gives (1 + 10 -
    // 1, 2 + 20 - 2, -22 + 30 - 0) = (10, 20, 8), which shows that the near limit itself does not
    // count as near.
    const Point3 camera{1.0f, 2.0f, 0.0f};
    mesh_transform(mesh, camera);
    const Vertex& t0 = mesh->transformed[0];
    EXPECT_EQ(t0.x, 10.0f);
    EXPECT_EQ(t0.y, 20.0f);
    EXPECT_EQ(t0.z, 8.0f);
    EXPECT_EQ(t0.near, 0);
    EXPECT_LT(mesh->transformed[1].z, 8.0f);
    EXPECT_EQ(mesh->transformed[1].near, 1);
    EXPECT_EQ(mesh->transformed[2].near, 0);

    // (dx, dy, dz) times the matrix, as a row vector.
    rotation_matrix(100, 200, 300, mesh->rotation);
    // The second transform must start from the untouched vertices, not from the first result:
    // vertex 3 gives the offset (11, 21, 35) before rotation.
    mesh_transform(mesh, camera);
    const Matrix3& m = mesh->rotation;
    const double d[3] = {2.0 + 10.0 - 1.0, 3.0 + 20.0 - 2.0, 5.0 + 30.0};
    const float out[3] = {mesh->transformed[3].x, mesh->transformed[3].y, mesh->transformed[3].z};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out[j], d[0] * m[0][j] + d[1] * m[1][j] + d[2] * m[2][j], 1e-4) << j;
    mesh_free(mesh);
    mesh_free(nullptr);
}

// Counts whose byte sizes leave the int32 range end the run before anything
// is allocated; computed in 32 bits, 2^28 vertices of 16 bytes would wrap to
// an allocation of nothing that the transform then writes past.
TEST_F(Mesh3D, CountsTooLargeForTheirBytesEndTheRun) {
    // Each count is tried both too large and negative while the other one is valid, so neither
    // check can hide behind the other.
    const struct {
        std::int32_t triangles, vertices;
    } cases[] = {{2, 1 << 28}, {2, INT32_MAX}, {1 << 28, 4}, {-1, 4}, {2, -4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.triangles) + " triangles, " + std::to_string(c.vertices) + " vertices");
        fx::expect_fatal([&] { mesh_new(c.triangles, c.vertices, 0.0f, 0.0f, 0.0f); }, "Memory allocation error");
    }
    // The demo's square is small.
    mesh_free(mesh_new(2, 4, 0.0f, 0.0f, 0.0f));
}
