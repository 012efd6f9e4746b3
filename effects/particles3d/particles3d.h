// Particles and 3D in one include: Balls, the fire texture and rain, the mesh
// and camera transform, the rasterizer and the 3D plane.
#pragma once

#include "effects/particles3d/balls.h"
#include "effects/particles3d/fire.h"
#include "effects/particles3d/mesh.h"
#include "effects/particles3d/plane.h"
#include "effects/particles3d/raster.h"
