#pragma once
// A sphere collider; the radius scales with the largest axis of the object's scale.
// A trigger sphere on a moving rigid body without contact response is swept along its path
// every step, so a fast one cannot pass through a trigger between two steps.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
public:
    static void Reflect(Fields<SphereCollider>& f);

    float radius = 0.5f;

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    Vector3 ShapeParams() const override { return {radius, 0, 0}; }
};

}  // namespace platform
