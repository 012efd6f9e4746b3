// The 3D plane: per frame the fire texture is animated, the camera is moved
// between two keys and the two triangles of the square are drawn.
#include "effects/particles3d/plane.h"

#include <cstring>

#include "bitmap/bitmap.h"
#include "effects/particles3d/fire.h"
#include "effects/particles3d/raster.h"
#include "runtime/fatal.h"
#include "runtime/numeric.h"

namespace {

Mesh* planeMesh = nullptr;
CameraKey lastCamera{};
RasterScratch raster;  // kept from frame to frame, as the rasterizer needs

constexpr std::int32_t TEXTURE_SIZE = 256;
constexpr float HALF_SIDE = 3000.0f;  // the square is 6000 units wide

void build_square(Mesh* mesh, const Bitmap* texture) {
    mesh->vertices[0] = {-HALF_SIDE, -HALF_SIDE, 0.0f, 0};
    mesh->vertices[1] = {HALF_SIDE, -HALF_SIDE, 0.0f, 0};
    mesh->vertices[2] = {HALF_SIDE, HALF_SIDE, 0.0f, 0};
    mesh->vertices[3] = {-HALF_SIDE, HALF_SIDE, 0.0f, 0};
    const std::uint8_t* texels = texture->indices();
    const std::uint32_t* palette = texture->palette;
    // Corners show texels (0,0), (255,0), (255,255), (0,255); coordinates of
    // the second and third vertex are relative to the first.
    mesh->triangles[0] = {0, 1, 2, texels, palette, 0, 0, 255, 0, 255, 255};
    mesh->triangles[1] = {0, 2, 3, texels, palette, 0, 0, 255, 255, 0, 255};
}

// Linear from the previous key to this entry's, in float32.
float lerp(float from, float to, float f) { return from + (to - from) * f; }
std::int32_t lerp_angle(std::int32_t from, float to, float f) {
    const float a = static_cast<float>(from);
    return trunc_i32(a + (to - a) * f);
}

}  // namespace

EffectState plane_init(const void* param, Bitmap* src1, Bitmap*, std::int32_t) {
    // Checked before anything is touched; a truecolour texture has no palette
    // to take entry 0 from.
    if (src1->width != TEXTURE_SIZE || src1->height != TEXTURE_SIZE || src1->depth != DEPTH_CLUT)
        fatal_error("water check bitmaps");
    build_trig_tables();
    // Index 0 is what the cleared destination shows.
    src1->palette[0] = src1->palette[1];
    planeMesh = mesh_new(2, 4, 0.0f, 0.0f, 0.0f);
    build_square(planeMesh, src1);
    fire_init_sparks();
    return EffectState{param};
}

void plane_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                  std::int32_t duration_us) {
    const auto& p = state.as<PlaneParams>();
    // The rasterizer's edge tables hold one entry per row.
    if (dst->height > EDGE_ROWS) fatal_error("3D plane dest pic must not have more than 1024 rows!!");

    const auto f = static_cast<float>(static_cast<double>(elapsed_us) / static_cast<double>(duration_us));
    fire_update(src1);

    const RenderTarget planeTarget = plane_target(dst);
    const bool clut = dst->depth != DEPTH_TRUE;
    const auto pixelCount = static_cast<std::size_t>(dst->width) * static_cast<std::size_t>(dst->height);
    if (clut) {
        std::memcpy(dst->palette, src1->palette, 256 * sizeof(std::uint32_t));
        std::memset(dst->pixels, 0, pixelCount);
    } else {
        std::memset(dst->pixels, 0, pixelCount * sizeof(std::uint32_t));
    }

    const CameraKey camera = plane_camera(lastCamera, p, f);
    rotation_matrix(static_cast<std::uint32_t>(camera.a), static_cast<std::uint32_t>(camera.b),
                    static_cast<std::uint32_t>(camera.c), planeMesh->rotation);
    mesh_transform(planeMesh, camera.position);

    // The rasterizer writes one byte per pixel, which means nothing in an
    // 18-bit picture: a truecolour destination is left cleared.
    if (!clut) return;
    draw_triangle(planeMesh->triangles[0], planeMesh->transformed, planeTarget, raster);
    draw_triangle(planeMesh->triangles[1], planeMesh->transformed, planeTarget, raster);
}

void plane_deinit(EffectState state) {
    const auto& p = state.as<PlaneParams>();
    mesh_free(planeMesh);
    planeMesh = nullptr;
    // The next entry's flight starts exactly at this entry's key.
    lastCamera.position = {p.camX, p.camY, p.camZ};
    lastCamera.a = trunc_i32(p.angleA);
    lastCamera.b = trunc_i32(p.angleB);
    lastCamera.c = trunc_i32(p.angleC);
}

CameraKey plane_camera(const CameraKey& from, const PlaneParams& to, float f) {
    return {{lerp(from.position.x, to.camX, f), lerp(from.position.y, to.camY, f), lerp(from.position.z, to.camZ, f)},
            lerp_angle(from.a, to.angleA, f),
            lerp_angle(from.b, to.angleB, f),
            lerp_angle(from.c, to.angleC, f)};
}

RenderTarget plane_target(Bitmap* dst) {
    const std::int32_t w = dst->width, h = dst->height;
    return {w + 1, h, w / 2, h / 2, dst->depth != DEPTH_TRUE ? w : w * 4, dst->indices()};
}

const Mesh* plane_mesh() { return planeMesh; }

CameraKey plane_last_camera() { return lastCamera; }

void plane_reset() {
    mesh_free(planeMesh);
    planeMesh = nullptr;
    lastCamera = {};
}
