#pragma once
// A box collider: `size` is the full edge length on each local axis, scaled with the object.
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    static void Reflect(Fields<BoxCollider>& f);

    Vector3 size{1, 1, 1};

    ColliderShape Shape() const override { return ColliderShape::Box; }
    Vector3 ShapeParams() const override { return size; }
};

}  // namespace platform
