#pragma once
// The frame's meshes as instances: every live MeshRenderer and every particle of the live
// ParticleBursts becomes one record (model matrix, normal matrix, colour, emission, blend-shape
// push) in a per-instance GL buffer, and the records are grouped into batches that each take
// one instanced draw call, so N objects on k meshes cost O(k) draws, not O(N).
//
//   instances.Gather(camera);          // once a frame: records, batches, one upload
//   for (const auto& b : instances.Opaque()) instances.Draw(b);       // shadow pass, lit pass
//   for (const auto& b : instances.Translucent()) instances.Draw(b);  // blended, back to front
//   for (const auto& b : instances.Particles()) instances.Draw(b);
//
// Batches:
// - Opaque(): renderers of colour alpha >= 1 (the shadow casters too), one batch per mesh and
//   level of detail.
// - Translucent(): renderers of alpha in (0, 1), sorted back to front by their distance to the
//   camera (ties in live-list order); a run of neighbours on the same mesh and level is one
//   batch, so the blending order is exactly that of one draw per object. Alpha <= 0 is not drawn.
// A round mesh is drawn at the level of detail its on-screen size asks for
// (PrimitiveMeshes::DetailFor of its widest axis at its distance from the camera); a lumpy body
// (blend shape 1 above 0) one level finer, as its lumps are shaped vertex by vertex.
// Opaque closed meshes (everything but the plane) are drawn without their back faces, which
// the front faces hide anyway; a mirrored one (negative scale) and the plane are drawn with
// both sides in batches of their own. Translucent meshes keep both sides: their back faces
// show through.
// - Particles(): one Box batch of every live burst's particles (not shadow casters).
//
// The vertex layout a program drawing these must declare is `instanceAttributes`. With
// `instanced` off, Draw() draws each record on its own (the per-object path: the same
// picture, one draw call per object), for comparison and benchmarks.
//
// Buffers (the CPU records and the GPU buffer) are kept from frame to frame and grow by
// doubling, so a steady frame allocates nothing. Needs the GL context current for its life.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

class Camera;
class PrimitiveMeshes;

class MeshInstances {
public:
    // What each record holds, in attribute locations (a mat4 takes four, a mat3 three).
    static constexpr const char* instanceAttributes =
        "layout(location = 3) in mat4 iModel;\n"
        "layout(location = 7) in mat3 iNormalMatrix;\n"
        "layout(location = 10) in vec4 iColor;\n"
        "layout(location = 11) in vec3 iExtra;  // emission, then the push of blend shapes 0 and 1\n";

    struct Instance {
        glm::mat4 model;
        glm::mat3 normalMatrix;
        Vector4 color;
        Vector3 extra;
    };
    struct Batch {
        PrimitiveMesh mesh;
        int detail;  // level of detail (see PrimitiveMeshes)
        int first;
        int count;
        bool cullBackFaces;
    };

    explicit MeshInstances(const PrimitiveMeshes& meshes);
    ~MeshInstances();
    MeshInstances(const MeshInstances&) = delete;
    MeshInstances& operator=(const MeshInstances&) = delete;

    // Records this frame's renderers and particles and sends them to the GPU; the frame's
    // height in pixels sets the levels of detail.
    void Gather(const Camera& camera, int viewportHeight);

    const std::vector<Batch>& Opaque() const { return _opaque; }
    const std::vector<Batch>& Translucent() const { return _translucent; }
    const std::vector<Batch>& Particles() const { return _particles; }
    int InstanceCount() const { return static_cast<int>(_records.size()); }

    // Draws a batch with the program in use; gives the number of draw calls made.
    int Draw(const Batch& batch) const;
    // Which winding faces the camera under this transform (the meshes' winding is fixed, see
    // PrimitiveMeshes; a transform may mirror it).
    static void SetFrontFace(const glm::mat4& viewProjection);

    bool instanced = true;
    // Off: every round mesh at full detail and every mesh with both sides (the geometry as it
    // was before levels of detail and culling), for comparison and benchmarks.
    bool reduceGeometry = true;

private:
    struct Sorted {
        float distance;
        int order;
        const MeshRenderer* renderer;
    };
    void Upload();

    const PrimitiveMeshes& _meshes;
    unsigned _buffer = 0;
    std::size_t _bufferBytes = 0;
    std::vector<Instance> _records, _opaqueRecords;
    std::vector<int> _opaqueKeys;
    std::vector<Sorted> _sorted;
    std::vector<Batch> _opaque, _translucent, _particles;
};

}  // namespace platform
