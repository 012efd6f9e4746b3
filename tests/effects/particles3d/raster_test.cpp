// The rasterizer: the depth-128 rule, near-plane clipping, back faces, edge
// clipping and walking, span ends, and every drawn texel against a slow
// reference that intersects each pixel's ray with the triangle's plane.
#include "effects/particles3d/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int W = 64, H = 48, STRIDE = 72;  // 8 bytes of padding right of each row
constexpr int CX = W / 2, CY = H / 2;

// Texel (u, v) holds u + 16 v, so a texel one step off in either direction
// shows a different byte.
std::vector<std::uint8_t> make_texture() {
    std::vector<std::uint8_t> t(65536);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) t[static_cast<std::size_t>(v * 256 + u)] = static_cast<std::uint8_t>(u + 16 * v);
    return t;
}
const std::vector<std::uint8_t> TEXTURE = make_texture();

// The working state the rasterizer hands from step to step, the test's own.
RasterScratch scratch;

RenderTarget target_for(std::uint8_t* pixels) { return {W + 1, H, CX, CY, STRIDE, pixels}; }

// A vertex at depth z that projects onto screen point (sx, sy) exactly.
Vertex at_screen(float sx, float sy, float z = 256.0f) {
    return {(sx - CX) * z / 256.0f, (sy - CY) * z / 256.0f, z, 0};
}

struct Drawing {
    std::vector<int> px;  // -1 where nothing was drawn (padding included)
    int at(int x, int y) const { return px[static_cast<std::size_t>(y * STRIDE + x)]; }
    int count() const {
        int n = 0;
        for (int v : px) n += v >= 0;
        return n;
    }
};

// Draws twice, on a picture of zeros and one of 255s: a pixel was written
// exactly where the two agree.
Drawing draw(const Triangle& tri, const Vertex* v) {
    std::vector<std::uint8_t> a(STRIDE * H, 0), b(STRIDE * H, 255);
    draw_triangle(tri, v, target_for(a.data()), scratch);
    draw_triangle(tri, v, target_for(b.data()), scratch);
    Drawing d{std::vector<int>(a.size(), -1)};
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] == b[i]) d.px[i] = a[i];
    return d;
}

Triangle tri(int u0 = 0, int v0 = 0, int u1 = 40, int v1 = 0, int u2 = 0, int v2 = 40) {
    return {0, 1, 2, TEXTURE.data(), nullptr, u0, v0, u1, v1, u2, v2};
}

// Texture coordinate, in texels, of the triangle's plane point seen at screen
// offset (sx, sy): the ray (sx, sy, 256) meets the plane, and the hit point
// is written as V0 + wa e1 + wb e2 by least squares.
struct UV {
    double u, v;
};
UV reference_uv(const Triangle& t, const Vertex* vs, double sx, double sy) {
    const double p0[3] = {vs[0].x, vs[0].y, vs[0].z};
    double e1[3], e2[3];
    const float* f1 = &vs[1].x;
    const float* f2 = &vs[2].x;
    for (int k = 0; k < 3; ++k) {
        e1[k] = f1[k] - p0[k];
        e2[k] = f2[k] - p0[k];
    }
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double r[3] = {sx, sy, 256.0};
    const double s = (p0[0] * n[0] + p0[1] * n[1] + p0[2] * n[2]) / (r[0] * n[0] + r[1] * n[1] + r[2] * n[2]);
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = s * r[k] - p0[k];
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2);
    const double b1 = dot(e1, d), b2 = dot(e2, d);
    const double det = g11 * g22 - g12 * g12;
    const double wa = (b1 * g22 - b2 * g12) / det;
    const double wb = (b2 * g11 - b1 * g12) / det;
    return {t.texU0 + wa * t.texU1 + wb * t.texU2, t.texV0 + wa * t.texV1 + wb * t.texV2};
}

int texel(double u, double v) {
    const int iu = static_cast<int>(std::floor(u)) & 255, iv = static_cast<int>(std::floor(v)) & 255;
    return TEXTURE[static_cast<std::size_t>(iv * 256 + iu)];
}

bool clear_of_texel_edge(double c, double margin) {
    const double f = c - std::floor(c);
    return f > margin && f < 1.0 - margin;
}

struct TexelCheck {
    int exact = 0, near = 0, wrapped = 0;
};

// Every drawn pixel against the reference. Spans are perspective-correct at
// both ends and linear in between: the expected coordinate at column x
// interpolates the reference at the span's start (xa) and its end (xb, one
// past the last pixel). The vertical offset is one row below the pixel's row.
// Where it lies clear of a texel edge by more than rounding and the step
// drift, the texel must match exactly; elsewhere one of its eight neighbours
// may show.
TexelCheck check_texels(const Triangle& t, const Vertex* vs, const Drawing& d) {
    TexelCheck c;
    for (int y = 0; y < H; ++y) {
        int xa = -1, xb = -1;
        for (int x = 0; x < STRIDE; ++x) {
            if (d.at(x, y) < 0) continue;
            if (xa < 0) xa = x;
            xb = x + 1;
        }
        if (xa < 0) continue;
        const double sy = y - CY + 1;
        const UV start = reference_uv(t, vs, xa - CX, sy);
        const UV end = reference_uv(t, vs, xb - CX, sy);
        // The 8.8 steps are truncated, which drifts by up to 1/256 texel per pixel.
        const double margin = 0.03 + (xb - xa) / 256.0;
        for (int x = xa; x < xb; ++x) {
            const double k = static_cast<double>(x - xa) / (xb - xa);
            const double u = start.u + (end.u - start.u) * k;
            const double v = start.v + (end.v - start.v) * k;
            const int got = d.at(x, y);
            EXPECT_GE(got, 0) << "hole at " << x << "," << y;
            if (u >= 256 || u < 0 || v >= 256 || v < 0) ++c.wrapped;
            if (clear_of_texel_edge(u, margin) && clear_of_texel_edge(v, margin)) {
                EXPECT_EQ(got, texel(u, v)) << x << "," << y << " u " << u << " v " << v;
                ++c.exact;
            } else {
                bool found = false;
                for (int du = -1; du <= 1; ++du)
                    for (int dv = -1; dv <= 1; ++dv) found |= got == texel(u + du, v + dv);
                EXPECT_TRUE(found) << x << "," << y << " u " << u << " v " << v;
                ++c.near;
            }
        }
    }
    return c;
}

// Rows minRow..maxRow draw exactly [edgeLeft, edgeRight); no other pixel.
void expect_spans_from_tables(const Drawing& d) {
    for (int y = 0; y < H; ++y) {
        const bool inRows = y >= scratch.minRow && y <= scratch.maxRow;
        for (int x = 0; x < STRIDE; ++x) {
            const bool inSpan = inRows && x >= scratch.edgeLeft[static_cast<std::size_t>(y)] &&
                                x < scratch.edgeRight[static_cast<std::size_t>(y)];
            ASSERT_EQ(d.at(x, y) >= 0, inSpan) << x << "," << y;
        }
    }
}

}  // namespace

TEST(Raster, FacingTriangleMatchesTheReferenceTexelByTexel) {
    // Coordinates run across the 256 wrap in u and below 0 in v.
    const Triangle t = tri(250, -3, 37, 5, -6, 29);
    const Vertex v[3] = {at_screen(5.3f, 3.6f), at_screen(50.2f, 12.1f), at_screen(14.7f, 40.4f)};
    const Drawing d = draw(t, v);
    expect_spans_from_tables(d);
    const TexelCheck c = check_texels(t, v, d);
    EXPECT_GT(c.exact, 300);
    EXPECT_GT(c.wrapped, 300);
    EXPECT_EQ(scratch.minRow, 3);
    EXPECT_EQ(scratch.maxRow, 40);
}

TEST(Raster, TiltedTriangleIsPerspectiveCorrectAtSpanEnds) {
    const Triangle t = tri(3, 7, 60, 4, 10, 50);
    const Vertex v[3] = {{-18.0f, -14.0f, 190.0f, 0}, {40.0f, -8.0f, 330.0f, 0}, {-6.0f, 26.0f, 240.0f, 0}};
    const Drawing d = draw(t, v);
    expect_spans_from_tables(d);
    const TexelCheck c = check_texels(t, v, d);
    EXPECT_GT(c.exact, 400);
}

TEST(Raster, OnlyTrianglesReachingDepth128AreDrawn) {
    const Triangle t = tri();
    auto at_depths = [](float z0, float z1, float z2) {
        return std::array<Vertex, 3>{at_screen(5, 3, z0), at_screen(50, 12, z1), at_screen(14, 40, z2)};
    };
    scratch.minRow = 777;
    const auto shallow = at_depths(127.99f, 127.99f, 127.99f);
    EXPECT_EQ(draw(t, shallow.data()).count(), 0);
    EXPECT_EQ(scratch.minRow, 777);  // rejected before any work
    const auto one = at_depths(127.99f, 128.0f, 127.99f);
    EXPECT_GT(draw(t, one.data()).count(), 500);
}

TEST(Raster, ProjectEdgeClipsAtTheNearPlane) {
    std::vector<std::uint8_t> pixels(STRIDE * H);
    const RenderTarget target = target_for(pixels.data());
    struct Case {
        Vertex a, b;
        std::vector<ScreenPoint> points;
        const char* what;
    };
    const Vertex near4{0.0f, 0.0f, 4.0f, 1}, far12{16.0f, 8.0f, 12.0f, 0};
    const Case cases[] = {
        {{2.0f, -1.0f, 8.0f, 0}, {0.0f, 0.0f, 20.0f, 0}, {{CX + 64, CY - 32}}, "z = 8 is projected, not clipped"},
        // 16 * 256 / 12 = 341.3, 8 * 256 / 12 = 170.7; the crossing (8, 4) at z = 8.
        {far12, near4, {{CX + 341, CY + 170}, {CX + 256, CY + 128}}, "far to near: a, then the crossing"},
        {near4, far12, {{CX + 256, CY + 128}}, "near to far: the crossing only"},
        {near4, {5.0f, 5.0f, 7.9f, 1}, {}, "both in front of the near plane"},
        {{-8.0f, 4.0f, 16.0f, 0}, {9.0f, 9.0f, 16.0f, 0}, {{CX - 128, CY + 64}}, "equal depths: a"},
    };
    for (const Case& c : cases) {
        scratch.projectedCount = 0;
        project_edge(c.a, c.b, target, scratch);
        ASSERT_EQ(scratch.projectedCount, static_cast<std::int32_t>(c.points.size())) << c.what;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(scratch.projected[i].x, c.points[i].x) << c.what;
            EXPECT_EQ(scratch.projected[i].y, c.points[i].y) << c.what;
        }
    }
}

TEST(Raster, TrianglesCrossingTheNearPlaneBecomeClippedPolygons) {
    const Triangle t = tri();
    // One vertex in front of the near plane: a quadrilateral.
    const Vertex quad[3] = {{-40.0f, -30.0f, 200.0f, 0}, {60.0f, -20.0f, 300.0f, 0}, {0.0f, 3.0f, 2.0f, 1}};
    const Drawing dq = draw(t, quad);
    EXPECT_EQ(scratch.projectedCount, 4);
    EXPECT_GT(dq.count(), 0);
    expect_spans_from_tables(dq);
    // Two vertices in front: a triangle again.
    const Vertex tri3[3] = {{-40.0f, -30.0f, 200.0f, 0}, {6.0f, -1.0f, 3.0f, 1}, {0.0f, 3.0f, 2.0f, 1}};
    draw(t, tri3);
    EXPECT_EQ(scratch.projectedCount, 3);
}

TEST(Raster, BackFacesAndDegenerateTrianglesDrawNothing) {
    const Vertex v[3] = {at_screen(5, 3), at_screen(50, 12), at_screen(14, 40)};
    EXPECT_GT(draw(tri(), v).count(), 0);
    const Vertex swapped[3] = {v[0], v[2], v[1]};
    EXPECT_EQ(draw(tri(), swapped).count(), 0);
    const Vertex line[3] = {at_screen(5, 3), at_screen(25, 13), at_screen(45, 23)};
    EXPECT_EQ(draw(tri(), line).count(), 0);
}

TEST(Raster, LevelEdgesStoreTheSmallerColumnAndLeaveTheRowRange) {
    std::vector<std::uint8_t> pixels(STRIDE * H);
    const RenderTarget target = target_for(pixels.data());
    for (auto [x0, x1] : {std::pair{30, 12}, std::pair{12, 30}}) {
        scratch.minRow = 4096;
        scratch.maxRow = 0;
        scratch.edgeLeft[10] = -5;
        scratch.edgeRight[10] = -5;
        clip_edge(x0, 10, x1, 10, target, scratch);
        EXPECT_EQ(scratch.edgeLeft[10], 12) << x0;
        EXPECT_EQ(scratch.edgeRight[10], -5) << x0;
        EXPECT_EQ(scratch.minRow, 4096);
        EXPECT_EQ(scratch.maxRow, 0);
    }
}

TEST(Raster, ClipEdgeDropsAndClipsAtTheRows) {
    std::vector<std::uint8_t> pixels(STRIDE * H);
    const RenderTarget target = target_for(pixels.data());
    scratch.edgeLeft.fill(-9);
    scratch.edgeRight.fill(-9);
    scratch.minRow = 4096;
    scratch.maxRow = 0;
    clip_edge(5, 0, 9, -4, target, scratch);         // lower end on row 0
    clip_edge(9, H - 1, 5, H + 4, target, scratch);  // upper end on the last row
    clip_edge(3, 0, 20, 0, target, scratch);         // level on row 0
    clip_edge(3, H - 1, 20, H - 1, target, scratch); // level on the last row
    for (int y = 0; y < H; ++y) {
        EXPECT_EQ(scratch.edgeLeft[static_cast<std::size_t>(y)], -9) << y;
        EXPECT_EQ(scratch.edgeRight[static_cast<std::size_t>(y)], -9) << y;
    }
    EXPECT_EQ(scratch.minRow, 4096);

    // Downward edge through the bottom: cut at the last row (47).
    // x there = 12 - (2 - 12) * (67 - 47) / (5 - 67) = 8.77 -> 8.
    clip_edge(2, 5, 12, 67, target, scratch);
    EXPECT_EQ(scratch.edgeRight[5], 2);
    EXPECT_EQ(scratch.edgeRight[47], 8);
    EXPECT_EQ(scratch.edgeRight[29], 2 + static_cast<int>(24 * (6.0f / 42.0f)));
    EXPECT_EQ(scratch.minRow, 5);
    EXPECT_EQ(scratch.maxRow, 47);
    // Upward edge through the top: cut at row 0, x = 30 - (10 - 30) * -20 / 40 = 20.
    clip_edge(10, 20, 30, -20, target, scratch);
    EXPECT_EQ(scratch.edgeLeft[0], 20);
    EXPECT_EQ(scratch.edgeLeft[1], 19);  // 19.5 truncated
    EXPECT_EQ(scratch.edgeLeft[19], 10);
    EXPECT_EQ(scratch.edgeLeft[20], 10);
    EXPECT_EQ(scratch.minRow, 0);
}

TEST(Raster, WalkEdgeClampsColumnsToTheTarget) {
    std::vector<std::uint8_t> pixels(STRIDE * H);
    const RenderTarget target = target_for(pixels.data());
    walk_edge(100, 2, -40, 12, target, scratch.edgeLeft, scratch);  // x falls by 14 per row
    const int expected[] = {W, W, W, 58, 44, 30, 16, 2, 0, 0, 0};
    for (int r = 0; r <= 10; ++r) EXPECT_EQ(scratch.edgeLeft[static_cast<std::size_t>(r + 2)], expected[r]) << r + 2;
}

TEST(Raster, EdgesOutsideThePictureStillLeaveTheOthersDrawn) {
    // The level top edge lies above the picture and is dropped; the two sloped
    // edges are cut at row 0.
    const Vertex v[3] = {at_screen(5, -10), at_screen(60, -10), at_screen(30, 20)};
    const Drawing d = draw(tri(), v);
    expect_spans_from_tables(d);
    EXPECT_EQ(scratch.minRow, 0);
    EXPECT_EQ(scratch.maxRow, 20);
    for (int y = 0; y < 20; ++y) EXPECT_GT(d.at(30, y), -1) << y;
    // Entirely above the picture: every edge dropped, nothing drawn.
    const Vertex above[3] = {at_screen(5, -30), at_screen(60, -20), at_screen(30, -2)};
    EXPECT_EQ(draw(tri(), above).count(), 0);
}

TEST(Raster, SpansReachTheLastColumnButNeverTheWidth) {
    const Vertex v[3] = {at_screen(-30, 2), at_screen(120, 10), at_screen(-20, 45)};
    const Drawing d = draw(tri(), v);
    expect_spans_from_tables(d);
    EXPECT_GE(d.at(0, 20), 0);
    EXPECT_GE(d.at(W - 1, 10), 0);
    for (int y = 0; y < H; ++y)
        for (int x = W; x < STRIDE; ++x) ASSERT_LT(d.at(x, y), 0) << x << "," << y;
}
