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

// What the steps of a triangle hand one another: the clipped and projected
// polygon, the span ends of each row and the rows the sloped edges reached.
// draw_triangle resets the count and the rows for each triangle, but writes
// the edge tables only in the rows its edges reach: the others keep what
// earlier triangles left, and rows between minRow and maxRow that neither
// edge reached are drawn from those (kept inside the picture). The owner
// keeps one for good, so that this stays the same from frame to frame.
struct RasterScratch {
    std::array<ScreenPoint, PROJECTED_MAX> projected{};  // clipped, projected polygon
    std::int32_t projectedCount = 0;
    std::array<std::int32_t, EDGE_ROWS> edgeLeft{};   // first column of each row's span
    std::array<std::int32_t, EDGE_ROWS> edgeRight{};  // column one past its end
    std::int32_t minRow = 0;  // rows touched by the sloped edges
    std::int32_t maxRow = 0;
};

// Draws the triangle, whose vertices index transformed, or nothing.
void draw_triangle(const Triangle& triangle, const Vertex* transformed, const RenderTarget& target,
                   RasterScratch& scratch);
// Near-clips the edge a->b and appends 0, 1 or 2 projected points.
void project_edge(const Vertex& a, const Vertex& b, const RenderTarget& target, RasterScratch& scratch);
// Clips a screen edge to the picture's rows and records it in edgeLeft
// (upward or level) or edgeRight (downward).
void clip_edge(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, const RenderTarget& target,
               RasterScratch& scratch);
// Writes the edge's column for each of its rows into table (one of the
// scratch's edge tables) and widens minRow / maxRow (a level edge writes one
// row and widens nothing).
void walk_edge(std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb, const RenderTarget& target,
               std::span<std::int32_t, EDGE_ROWS> table, RasterScratch& scratch);
