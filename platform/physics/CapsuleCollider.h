#pragma once
// A capsule collider along the local Y axis. `height` is the full height including both
// caps; a height below twice the radius gives a sphere. The radius scales with the larger of
// the X and Z scales, the height with the Y scale.
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
public:
    static void Reflect(Fields<CapsuleCollider>& f);

    float radius = 0.5f;
    float height = 2.0f;

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    Vector3 ShapeParams() const override { return {radius, height, 0}; }
};

}  // namespace platform
