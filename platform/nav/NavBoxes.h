#pragma once
// Authored boxes that describe a level to the navmesh builder.
//
// `NavGround` marks a box whose upward faces can be walked on (a floor slab, a ramp); its
// faces are walkable where their slope is within the surface's maximum slope.
// `NavMeshObstacleVolume` marks a box that blocks: the space it fills is solid, and its
// own top is never walkable. Both boxes are given in the object's local space (centre and
// full size, scaled, rotated and moved by the transform). Only markers below the object
// that carries the NavMeshSurface, enabled and active in its hierarchy, are read; they are
// read when the surface builds (see NavMeshSurface).
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

class NavBox : public Component {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; }
    Vector3 size() const { return _size; }
    void SetSize(const Vector3& s) { _size = s; }

    static void Reflect(Fields<NavBox>& f);

protected:
    Vector3 _center{0, 0, 0};
    Vector3 _size{1, 1, 1};
};

class NavGround final : public NavBox {
public:
    static void Reflect(Fields<NavGround>& f);
};

class NavMeshObstacleVolume final : public NavBox {
public:
    static void Reflect(Fields<NavMeshObstacleVolume>& f);
};

}  // namespace platform
