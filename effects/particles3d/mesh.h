// The small 3D core: sine and cosine tables over a 12-bit angle, the rotation
// matrix, the mesh record and the transform into camera space.
#pragma once
#include <array>
#include <cstdint>

// Angles are integers in 1/4096 of a turn; only the low 12 bits count.
constexpr std::int32_t TRIG_STEPS = 4096;

// Entry k: sine / cosine of k * 360/4096 degrees, with 3.14 taken as pi.
// Written only by build_trig_tables (zero until then), read by
// rotation_matrix.
extern const std::array<float, TRIG_STEPS>& sinTable;
extern const std::array<float, TRIG_STEPS>& cosTable;

// Camera space looks along +z; vertices nearer than this are clipped.
constexpr float NEAR_Z = 8.0f;

struct Point3 {
    float x;
    float y;
    float z;
};

struct Vertex {
    float x;  // right
    float y;  // down
    float z;  // depth
    std::int32_t near;  // transformed vertices: 1 when z < NEAR_Z, else 0
};

// Texture coordinates are in texels; those of i1 and i2 are relative to i0's.
struct Triangle {
    std::int32_t i0;
    std::int32_t i1;
    std::int32_t i2;
    const std::uint8_t* texture;      // 256x256 CLUT texels, rows of 256 bytes
    const std::uint32_t* texPalette;  // the texture's 256 palette words
    std::int32_t texU0;
    std::int32_t texV0;
    std::int32_t texU1;
    std::int32_t texV1;
    std::int32_t texU2;
    std::int32_t texV2;
};

// Rows M0, M1, M2; a vertex is a row vector multiplied from the left.
using Matrix3 = std::array<std::array<float, 3>, 3>;

struct Mesh {
    Vertex* vertices;  // model vertices, filled by the owner
    std::int32_t vertexCount;
    Vertex* transformed;  // camera-space vertices, written by mesh_transform
    Point3 position;      // added to every model vertex
    std::int32_t triangleCount;
    Triangle* triangles;  // filled by the owner
    Matrix3 rotation;     // written by rotation_matrix
};

// Fills sinTable and cosTable once per run (later calls find them filled);
// must run before mesh_new.
void build_trig_tables();
// Camera rotation from three angles (low 12 bits of each).
void rotation_matrix(std::uint32_t a, std::uint32_t b, std::uint32_t c, Matrix3& rotation);

// Allocates the record and its arrays (contents undefined) with the identity
// rotation.
Mesh* mesh_new(std::int32_t triangleCount, std::int32_t vertexCount, float x, float y, float z);
// transformed[i] = ((vertices[i] + position) - camera) * rotation, with near set.
void mesh_transform(Mesh* mesh, const Point3& camera);
// Releases the mesh and its arrays; null is ignored.
void mesh_free(Mesh* mesh);
