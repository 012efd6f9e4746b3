// The 3D plane: a camera flies over a 6000-unit square textured with the fire
// texture; each entry moves the camera from the previous entry's key to its own.
#pragma once
#include <cstdint>

#include "effects/particles3d/mesh.h"
#include "effects/particles3d/raster.h"
#include "runtime/effect.h"

struct Bitmap;

// Read-only: the camera key reached at the end of the entry.
struct PlaneParams {
    float camX;  // position, mesh units
    float camY;
    float camZ;
    float angleA;  // rotation angles, 1/4096 turn (a, b, c of rotation_matrix)
    float angleB;
    float angleC;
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

// src1 is the 256x256 CLUT texture. Returns param as the state.
EffectState plane_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
// Animates src1 and draws the square into dst (CLUT; a truecolour dst is only
// cleared).
void plane_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsedUs, std::int32_t durationUs);
// Frees the mesh and stores this entry's key in lastCamera.
void plane_deinit(EffectState state);
