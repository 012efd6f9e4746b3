// Textured triangle rasterizer: near clipping, projection (focal length 256),
// edge tables per row, and spans with perspective-correct ends and linear
// 8.8 fixed-point texture steps in between.
#include "effects/particles3d/raster.h"

#include <algorithm>

#include "runtime/numeric.h"

namespace {

// Only a triangle with a vertex at least this deep is drawn at all.
constexpr float DRAW_DEPTH = 128.0f;

// Integer differences taken in 64 bits: projected points saturate at the
// int32 limits, whose differences would not fit.
float diff_f(std::int32_t a, std::int32_t b) {
    return static_cast<float>(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
}

void append(ScreenPoint p, RasterScratch& s) {
    if (s.projectedCount < PROJECTED_MAX) s.projected[static_cast<std::size_t>(s.projectedCount++)] = p;
}

ScreenPoint project(const Vertex& v, const RenderTarget& target) {
    return {trunc_i32(v.x * 256.0f / v.z + static_cast<float>(target.centreX)),
            trunc_i32(v.y * 256.0f / v.z + static_cast<float>(target.centreY))};
}

// A point on the near plane: the division by its depth NEAR_Z is the 0.125.
ScreenPoint project_near(float x, float y, const RenderTarget& target) {
    return {trunc_i32(static_cast<float>(target.centreX) + (x * 256.0f) * 0.125f),
            trunc_i32(static_cast<float>(target.centreY) + (y * 256.0f) * 0.125f)};
}

std::int32_t clamp_column(std::int32_t c, const RenderTarget& target) {
    c = std::max(c, 0);
    return c >= target.xLimit ? target.xLimit - 1 : c;
}

// D, B and A of the triangle's plane, linear in the screen offset from the
// optical axis: wa = A / D and wb = B / D weight the two edges from V0.
struct Gradients {
    float dx, dy, dz;
    float bx, by, bz;
    float ax, ay, az;
};

Gradients gradients(const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    const float e1x = v1.x - v0.x, e1y = v1.y - v0.y, e1z = v1.z - v0.z;
    const float e2x = v2.x - v0.x, e2y = v2.y - v0.y, e2z = v2.z - v0.z;
    Gradients g;
    g.dx = e1y * e2z - e1z * e2y;
    g.dy = e1x * e2z - e1z * e2x;
    g.dz = (e1x * e2y - e1y * e2x) * 256.0f;
    g.bx = v0.y * e1z - e1y * v0.z;
    g.by = v0.x * e1z - e1x * v0.z;
    g.bz = (v0.x * e1y - e1x * v0.y) * 256.0f;
    g.ax = v0.z * e2y - v0.y * e2z;
    g.ay = v0.z * e2x - v0.x * e2z;
    g.az = (v0.y * e2x - v0.x * e2y) * 256.0f;
    return g;
}

// The triangle's texture: its texels and the coordinates of its corners as
// floats, converted once per triangle rather than once per span. Besides the
// conversions this frees the row loop of the triangle's address, so that its
// pixel loop keeps the registers it needs next to the scratch's address.
struct TextureCorners {
    const std::uint8_t* texels;
    float u0, u1, u2;
    float v0, v1, v2;
};

TextureCorners texture_corners(const Triangle& tri) {
    return {tri.texture,
            static_cast<float>(tri.texU0), static_cast<float>(tri.texU1), static_cast<float>(tri.texU2),
            static_cast<float>(tri.texV0), static_cast<float>(tri.texV1), static_cast<float>(tri.texV2)};
}

// Texture coordinate at weights (wa, wb), 8.8 fixed point.
std::int32_t texel_coord(float t0, float t1, float t2, float wa, float wb) {
    return trunc_i32(((t2 * wb + t1 * wa) + t0) * 256.0f);
}

void fill_span(const TextureCorners& tex, const Gradients& g, const RenderTarget& target, std::int32_t y,
               std::int32_t xa, std::int32_t xb) {
    const std::int32_t n = xb - xa;
    const float sx = static_cast<float>(xa - target.centreX);
    // The vertical offset is taken one row below the row being filled.
    const float sy = static_cast<float>(y - target.centreY + 1);
    const float fn = static_cast<float>(n);

    const float d = (sx * g.dx - sy * g.dy) + g.dz;
    const float b = (sx * g.bx - sy * g.by) + g.bz;
    const float a = (sx * g.ax - sy * g.ay) + g.az;
    const float d2 = d + g.dx * fn;
    const float b2 = b + g.bx * fn;
    const float a2 = a + g.ax * fn;

    const float inv = 1.0f / d;
    const float wb = b * inv;
    const float wa = a * inv;
    const float inv2 = 1.0f / d2;
    const float wb2 = b2 * inv2;
    const float wa2 = a2 * inv2;

    const std::int32_t u = texel_coord(tex.u0, tex.u1, tex.u2, wa, wb);
    const std::int32_t v = texel_coord(tex.v0, tex.v1, tex.v2, wa, wb);
    const std::int32_t uEnd = texel_coord(tex.u0, tex.u1, tex.u2, wa2, wb2);
    const std::int32_t vEnd = texel_coord(tex.v0, tex.v1, tex.v2, wa2, wb2);

    // Steps and the running coordinates wrap like 32-bit registers (only the
    // low 16 bits reach the texture), which keeps saturated ends defined.
    const auto du = static_cast<std::uint32_t>((static_cast<std::int64_t>(uEnd) - u) / n);
    const auto dv = static_cast<std::uint32_t>((static_cast<std::int64_t>(vEnd) - v) / n);
    auto uu = static_cast<std::uint32_t>(u);
    auto vv = static_cast<std::uint32_t>(v);

    const std::uint8_t* texture = tex.texels;
    std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
    for (std::int32_t x = xa; x < xb; ++x) {
        // Rows of 256 texels: v's integer part picks the row, u's the column.
        out[x] = texture[(vv & 0xFF00) + ((static_cast<std::int32_t>(uu) >> 8) & 0xFF)];
        uu += du;
        vv += dv;
    }
}

}  // namespace

void walk_edge(std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb, const RenderTarget& target,
               std::span<std::int32_t, EDGE_ROWS> table, RasterScratch& scratch) {
    if (ya == yb) {
        // A level edge: clip_edge hands the smaller column second.
        table[static_cast<std::size_t>(ya)] = clamp_column(xb, target);
        return;
    }
    const bool aTop = ya < yb;
    const std::int32_t topX = aTop ? xa : xb, topY = aTop ? ya : yb;
    const std::int32_t botX = aTop ? xb : xa, botY = aTop ? yb : ya;
    const float slope = diff_f(botX, topX) / diff_f(botY, topY);
    scratch.minRow = std::min(scratch.minRow, topY);
    scratch.maxRow = std::max(scratch.maxRow, botY);
    float x = static_cast<float>(topX);
    for (std::int32_t r = topY; r < botY; ++r) {
        table[static_cast<std::size_t>(r)] = clamp_column(trunc_i32(x), target);
        x += slope;
    }
    table[static_cast<std::size_t>(botY)] = clamp_column(botX, target);
}

void clip_edge(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, const RenderTarget& target,
               RasterScratch& scratch) {
    // With clockwise winding, edges running up (or level) bound spans on the
    // left, edges running down on the right: no sorting needed.
    const bool up = y0 >= y1;
    ScreenPoint bottom = up ? ScreenPoint{x0, y0} : ScreenPoint{x1, y1};
    ScreenPoint top = up ? ScreenPoint{x1, y1} : ScreenPoint{x0, y0};
    auto& table = up ? scratch.edgeLeft : scratch.edgeRight;
    const std::int32_t h = target.height;

    if (bottom.y <= 0 || top.y >= h - 1) return;
    if (bottom.y >= h) {
        bottom.x = trunc_i32(static_cast<float>(bottom.x) -
                             diff_f(top.x, bottom.x) * diff_f(bottom.y, h - 1) /
                                 diff_f(top.y, bottom.y));
        bottom.y = h - 1;
    }
    if (top.y < 0) {
        top.x = trunc_i32(static_cast<float>(top.x) -
                          diff_f(bottom.x, top.x) * static_cast<float>(top.y) /
                              diff_f(bottom.y, top.y));
        top.y = 0;
    }
    if (bottom.x >= top.x)
        walk_edge(bottom.x, bottom.y, top.x, top.y, target, table, scratch);
    else
        walk_edge(top.x, top.y, bottom.x, bottom.y, target, table, scratch);
}

void project_edge(const Vertex& a, const Vertex& b, const RenderTarget& target, RasterScratch& scratch) {
    const bool aFar = !(b.z > a.z);  // equal depths: a counts as the far one
    const Vertex& far = aFar ? a : b;
    const Vertex& nearer = aFar ? b : a;
    if (far.z < NEAR_Z) return;  // the whole edge is in front of the near plane
    if (nearer.z >= NEAR_Z) {
        append(project(a, target), scratch);
        return;
    }
    // Interpolated from the far end whichever way the edge runs.
    const float t = (NEAR_Z - far.z) / (nearer.z - far.z);
    const float ix = far.x + (nearer.x - far.x) * t;
    const float iy = far.y + (nearer.y - far.y) * t;
    if (aFar) append(project(a, target), scratch);
    append(project_near(ix, iy, target), scratch);
}

void draw_triangle(const Triangle& triangle, const Vertex* transformed, const RenderTarget& target,
                   RasterScratch& s) {
    const Vertex v0 = transformed[triangle.i0];
    const Vertex v1 = transformed[triangle.i1];
    const Vertex v2 = transformed[triangle.i2];
    if (v0.z < DRAW_DEPTH && v1.z < DRAW_DEPTH && v2.z < DRAW_DEPTH) return;

    s.minRow = 4096;
    s.maxRow = 0;
    s.projectedCount = 0;
    project_edge(v0, v1, target, s);
    project_edge(v1, v2, target, s);
    project_edge(v2, v0, target, s);

    // Only clockwise triangles on the screen (rows growing downward) are
    // visible; zero-area ones are not.
    const ScreenPoint p0 = s.projected[0], p1 = s.projected[1], p2 = s.projected[2];
    const float cross = diff_f(p1.x, p0.x) * diff_f(p2.y, p0.y) - diff_f(p2.x, p0.x) * diff_f(p1.y, p0.y);
    if (!(cross > 0.0f)) return;
    if (s.projectedCount == 0) return;

    const auto last = static_cast<std::size_t>(s.projectedCount - 1);
    for (std::size_t k = 0; k < last; ++k)
        clip_edge(s.projected[k].x, s.projected[k].y, s.projected[k + 1].x, s.projected[k + 1].y, target, s);
    clip_edge(s.projected[last].x, s.projected[last].y, s.projected[0].x, s.projected[0].y, target, s);

    const Gradients g = gradients(v0, v1, v2);
    const TextureCorners tex = texture_corners(triangle);
    if (s.minRow > s.maxRow) return;
    // Rows this triangle's edges did not reach keep values from earlier
    // triangles, possibly drawn into a wider picture: keep spans inside this one.
    const std::int32_t xMax = target.xLimit - 1;
    for (std::int32_t y = s.minRow; y <= s.maxRow; ++y) {
        const std::int32_t xa = std::max(s.edgeLeft[static_cast<std::size_t>(y)], 0);
        const std::int32_t xb = std::min(s.edgeRight[static_cast<std::size_t>(y)], xMax);
        if (xa < xb) fill_span(tex, g, target, y, xa, xb);
    }
}
