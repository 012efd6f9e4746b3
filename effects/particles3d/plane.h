// The 3D plane: a camera flies over a 6000-unit square textured with the fire
// texture; each entry moves the camera from the previous entry's key to its own.
#pragma once
#include <cstdint>

#include "effects/particles3d/mesh.h"
#include "effects/particles3d/raster.h"
#include "runtime/effect.h"

// Read-only: the camera key reached at the end of the entry.
struct PlaneParams {
    float camX = 0;    // position, mesh units
    float camY = 0;
    float camZ = 0;
    float angleA = 0;  // rotation angles, 1/4096 turn (a, b, c of rotation_matrix)
    float angleB = 0;
    float angleC = 0;
};

// Where the next entry's flight starts.
struct CameraKey {
    Point3 position;
    std::int32_t a;  // 1/4096 turn
    std::int32_t b;
    std::int32_t c;
};

// One instance: entries of the effect never overlap.
extern Mesh* planeMesh;         // the current entry's square, init to deinit
extern RenderTarget planeTarget;  // filled from dst each frame
extern Point3 planeCamera;      // this frame's camera position
extern CameraKey lastCamera;    // handed on by deinit; zero at start, never reset

// src1 is the 256x256 CLUT texture; the state is the PlaneParams record. The
// render animates src1 and draws the square into dst (CLUT; a truecolour dst
// is only cleared); the deinit frees the mesh and stores this entry's key in
// lastCamera. Timed as "3D plane".
EffectInit plane_init;
EffectRender plane_render;
EffectDeinit plane_deinit;
constexpr Effect PLANE{plane_init, plane_render, plane_deinit};
