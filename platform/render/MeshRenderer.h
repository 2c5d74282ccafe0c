#pragma once
// Draws a procedural mesh with a single-colour material at its object's transform.
//
// Meshes are primitives centred on the object's origin, scaled by `size` and the transform:
// a box of 1 x 1 x 1, a sphere of diameter 1, a capsule and a cylinder of diameter 1 and
// height 2 along Y, and a plane of 10 x 10 in X and Z facing +Y. A SkinnedMeshRenderer adds blend shapes:
// named deformations with weights on the 0..100 scale that the renderer applies to the vertices.
#include <string>
#include <vector>

#include "platform/assets/EnumNames.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    // Extra light the surface gives off by itself (0 = lit only by the scene's lights).
    float emission = 0.0f;
    // Offset and scale of the mesh relative to the object's transform.
    Vector3 offset{0, 0, 0};
    Vector3 size{1, 1, 1};

    static void Reflect(Fields<MeshRenderer>& f);

    // Every live renderer (the renderer's draw list; order not kept).
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    int _index = -1;
};

// Blend shapes of a grower's body: 0 swells it evenly, 1 swells it unevenly into lumps.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    static constexpr int blendShapeCount = 2;
    static void Reflect(Fields<SkinnedMeshRenderer>& f);
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    std::string GetBlendShapeName(int index) const;

private:
    float _weights[blendShapeCount] = {0, 0};
};

// Names in files.
template <>
struct EnumNames<PrimitiveMesh> {
    static constexpr std::pair<PrimitiveMesh, const char*> values[] = {{PrimitiveMesh::Box, "Box"},
                                                                       {PrimitiveMesh::Sphere, "Sphere"},
                                                                       {PrimitiveMesh::Capsule, "Capsule"},
                                                                       {PrimitiveMesh::Cylinder, "Cylinder"},
                                                                       {PrimitiveMesh::Plane, "Plane"}};
};

}  // namespace platform
