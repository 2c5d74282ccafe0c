#pragma once
// The procedural meshes the renderer draws (see MeshRenderer for their sizes), built once on
// the CPU and uploaded once. Each vertex also carries the direction in which the blend
// shapes push it out (away from the mesh's centre line), so a swelling mesh never cracks at
// its hard edges, and how far blend shape 1 pushes it there (the lumps: a fixed pattern over
// the swell direction, 0..1, so that vertices on a seam move together).
//
// The round meshes (sphere, capsule, cylinder) come in `detailLevels` levels of detail: level 0
// with 32 slices around, 1 with 16, 2 with 8, 3 with 6. DetailFor(pixels) picks the coarsest level whose
// outline stays within about half a pixel of the round shape at that on-screen diameter (level
// 0 from 49 pixels up). The box and the plane look the same at every level.
//
// Winding: in every triangle (a, b, c) the cross product (b - a) x (c - a) points into the mesh
// (against its normals), so a transform that keeps orientation shows the outside of a closed
// mesh counter-clockwise on the screen (see MeshInstances::SetFrontFace).
#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 swell;
    float lump = 0.0f;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

class PrimitiveMeshes {
public:
    static constexpr int count = 5;
    static constexpr int detailLevels = 4;
    static MeshData Build(PrimitiveMesh mesh, int detail = 0);
    static int DetailFor(float pixels);

    // GPU side (needs a current GL context).
    PrimitiveMeshes() = default;
    ~PrimitiveMeshes();
    PrimitiveMeshes(const PrimitiveMeshes&) = delete;
    PrimitiveMeshes& operator=(const PrimitiveMeshes&) = delete;
    void Upload();
    // Binds the vertex array of the mesh at that level of detail (vertex attributes 0..2 and its
    // triangles) and gives its index count; 0 when it was not uploaded.
    int Bind(PrimitiveMesh mesh, int detail) const;

private:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    Gpu _gpu[count * detailLevels];
};

}  // namespace platform
