// The 3D plane: a camera flies over a 6000-unit square textured with the fire
// texture; each entry moves the camera from the previous entry's key to its own.
#pragma once
#include <cstdint>

#include "effects/particles3d/mesh.h"
#include "runtime/effect.h"

struct RenderTarget;

// Read-only: the camera key reached at the end of the entry.
struct PlaneParams {
    float camX = 0;    // position, mesh units
    float camY = 0;
    float camZ = 0;
    float angleA = 0;  // rotation angles, 1/4096 turn (a, b, c of rotation_matrix)
    float angleB = 0;
    float angleC = 0;
};

// A camera: a position and the angles a, b, c of rotation_matrix.
struct CameraKey {
    Point3 position;
    std::int32_t a;  // 1/4096 turn
    std::int32_t b;
    std::int32_t c;
};

// src1 is the 256x256 CLUT texture; the state is the PlaneParams record. The
// render animates src1 and draws the square into dst (CLUT; a truecolour dst
// is only cleared); the deinit frees the mesh and stores this entry's key in
// lastCamera. Timed as "3D plane".
EffectInit plane_init;
EffectRender plane_render;
EffectDeinit plane_deinit;
constexpr Effect PLANE{plane_init, plane_render, plane_deinit};

// The frame's camera at fraction f of an entry that flies from the key from
// to the record's key: positions and angles each from + (to - from) * f in
// float32, the angles truncated toward zero.
CameraKey plane_camera(const CameraKey& from, const PlaneParams& to, float f);

// dst as the rasterizer addresses it: width + 1 as the column limit, its
// centre, and a row stride of width bytes, or width * 4 for a truecolour dst.
RenderTarget plane_target(Bitmap* dst);

// What the effect keeps between frames (entries of it never overlap): the
// current entry's square (planeMesh, from init to deinit) and the key the
// next entry starts from (lastCamera: zero at start, set by each deinit).
// For the tests: what they hold, and a fresh start that frees the mesh and
// zeroes the key, which the programs never call.
const Mesh* plane_mesh();
CameraKey plane_last_camera();
void plane_reset();
