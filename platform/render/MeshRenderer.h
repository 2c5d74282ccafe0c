#pragma once
// Draws a procedural mesh with a single-colour material at its object's transform.
//
// Meshes are primitives (box, sphere, capsule, cylinder, plane) of unit size, scaled by the
// transform. A SkinnedMeshRenderer adds blend shapes: named deformations with weights on
// the 0..100 scale that the renderer applies to the vertices.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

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

    // Every live renderer, in the order they became live (the renderer's draw list).
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    int _index = -1;
};

// Blend shapes of a grower's body: 0 swells it evenly, 1 swells it unevenly into lumps.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    static constexpr int BlendShapeCount = 2;
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    std::string GetBlendShapeName(int index) const;

private:
    float _weights[BlendShapeCount] = {0, 0};
};

}  // namespace platform
