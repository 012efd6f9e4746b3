// Trig tables over a 12-bit angle, the camera rotation matrix and the mesh
// transform into camera space.
#include "effects/particles3d/mesh.h"

#include <cmath>
#include <cstdlib>

#include "runtime/fatal.h"

namespace {
std::array<float, TRIG_STEPS> sines{};
std::array<float, TRIG_STEPS> cosines{};
bool trigTablesBuilt = false;
}  // namespace

const std::array<float, TRIG_STEPS>& sinTable = sines;
const std::array<float, TRIG_STEPS>& cosTable = cosines;

void build_trig_tables() {
    // The contents never change: every plane entry after the first finds
    // them ready (4095 double sines and cosines saved per entry).
    if (trigTablesBuilt) return;
    trigTablesBuilt = true;
    sines[0] = 0.0f;
    cosines[0] = 1.0f;
    // Degrees as a running float sum (exact: the step is a short binary
    // fraction), then radians with 3.14 standing in for pi.
    float degrees = 0.0f;
    for (std::int32_t k = 1; k < TRIG_STEPS; ++k) {
        degrees += 0.087890625f;
        const float q = degrees / 180.0f;
        const double r = static_cast<double>(q) * 3.14;
        sines[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(r));
        cosines[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(r));
    }
}

void rotation_matrix(std::uint32_t a, std::uint32_t b, std::uint32_t c, Matrix3& m) {
    const float sa = sines[a & 4095], ca = cosines[a & 4095];
    const float sb = sines[b & 4095], cb = cosines[b & 4095];
    const float sc = sines[c & 4095], cc = cosines[c & 4095];
    m[0] = {cb * cc, (sa * sb) * cc + ca * sc, sa * sc - (ca * sb) * cc};
    m[1] = {-(cb * sc), ca * cc - (sa * sb) * sc, (ca * sb) * sc + sa * cc};
    m[2] = {sb, -(sa * cb), ca * cb};
}

Mesh* mesh_new(std::int32_t triangleCount, std::int32_t vertexCount, float x, float y, float z) {
    const std::int32_t vertexBytes = alloc_size(vertexCount, sizeof(Vertex));
    const std::int32_t triangleBytes = alloc_size(triangleCount, sizeof(Triangle));
    auto* mesh = static_cast<Mesh*>(checked_alloc(sizeof(Mesh)));
    mesh->vertices = static_cast<Vertex*>(checked_alloc(vertexBytes));
    mesh->transformed = static_cast<Vertex*>(checked_alloc(vertexBytes));
    mesh->triangles = static_cast<Triangle*>(checked_alloc(triangleBytes));
    mesh->vertexCount = vertexCount;
    mesh->triangleCount = triangleCount;
    mesh->position = {x, y, z};
    rotation_matrix(0, 0, 0, mesh->rotation);
    return mesh;
}

void mesh_transform(Mesh* mesh, const Point3& camera) {
    const Matrix3& m = mesh->rotation;
    const Point3 pos = mesh->position;
    for (std::int32_t i = 0; i < mesh->vertexCount; ++i) {
        const Vertex& v = mesh->vertices[i];
        const float dx = (v.x + pos.x) - camera.x;
        const float dy = (v.y + pos.y) - camera.y;
        const float dz = (v.z + pos.z) - camera.z;
        Vertex& t = mesh->transformed[i];
        t.x = (dy * m[1][0] + dx * m[0][0]) + dz * m[2][0];
        t.y = (dy * m[1][1] + dx * m[0][1]) + dz * m[2][1];
        t.z = (dy * m[1][2] + dx * m[0][2]) + dz * m[2][2];
        t.near = t.z < NEAR_Z ? 1 : 0;  // a NaN depth gives 0
    }
}

void mesh_free(Mesh* mesh) {
    if (mesh == nullptr) return;
    std::free(mesh->vertices);
    std::free(mesh->transformed);
    std::free(mesh->triangles);
    std::free(mesh);
}
