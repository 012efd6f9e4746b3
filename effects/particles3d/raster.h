// Textured triangles into an 8-bit CLUT picture: near-plane clipping at
// NEAR_Z, projection with a focal length of 256 pixels, back-face culling,
// per-row edge tables and spans that are perspective-correct at both ends.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "effects/particles3d/mesh.h"

// The destination, filled by the caller before drawing. height must not
// exceed EDGE_ROWS.
struct RenderTarget {
    std::int32_t xLimit;   // width + 1: edge columns clamp to 0..width (span ends are exclusive)
    std::int32_t height;   // rows
    std::int32_t centreX;  // width / 2: column of the optical axis
    std::int32_t centreY;  // height / 2: row of the optical axis
    std::int32_t stride;   // bytes from one row to the next
    std::uint8_t* pixels;  // first byte of the picture
};

struct ScreenPoint {
    std::int32_t x;  // column
    std::int32_t y;  // row
};

constexpr std::int32_t PROJECTED_MAX = 8;
constexpr std::int32_t EDGE_ROWS = 1024;

// Working state of the current triangle (single-threaded, reset per triangle).
extern std::array<ScreenPoint, PROJECTED_MAX> projected;  // clipped, projected polygon
extern std::int32_t projectedCount;
extern std::array<std::int32_t, EDGE_ROWS> edgeLeft;   // first column of each row's span
extern std::array<std::int32_t, EDGE_ROWS> edgeRight;  // column one past its end
extern std::int32_t minRow;  // rows touched by the sloped edges
extern std::int32_t maxRow;

// Draws the triangle, whose vertices index transformed, or nothing.
void draw_triangle(const Triangle& triangle, const Vertex* transformed, const RenderTarget& target);
// Near-clips the edge a->b and appends 0, 1 or 2 projected points.
void project_edge(const Vertex& a, const Vertex& b, const RenderTarget& target);
// Clips a screen edge to the picture's rows and records it in edgeLeft
// (upward or level) or edgeRight (downward).
void clip_edge(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               const RenderTarget& target);
// Writes the edge's column for each of its rows into table and widens
// minRow / maxRow (a level edge writes one row and widens nothing).
void walk_edge(std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb,
               const RenderTarget& target, std::span<std::int32_t, EDGE_ROWS> table);
