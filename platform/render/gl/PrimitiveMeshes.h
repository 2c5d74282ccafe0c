#pragma once
// The procedural meshes the renderer draws (see MeshRenderer for their sizes), built once on
// the CPU and uploaded once. Each vertex also carries the direction in which the blend
// shapes push it out (away from the mesh's centre line), so a swelling mesh never cracks at
// its hard edges.
#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 swell;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

class PrimitiveMeshes {
public:
    static constexpr int count = 5;
    static MeshData Build(PrimitiveMesh mesh);

    // GPU side (needs a current GL context).
    PrimitiveMeshes() = default;
    ~PrimitiveMeshes();
    PrimitiveMeshes(const PrimitiveMeshes&) = delete;
    PrimitiveMeshes& operator=(const PrimitiveMeshes&) = delete;
    void Upload();
    // Binds the mesh's vertex array (vertex attributes 0..2 and its triangles) and gives its
    // index count; 0 when the mesh was not uploaded.
    int Bind(PrimitiveMesh mesh) const;

private:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    Gpu _gpu[count];
};

}  // namespace platform
