#pragma once
// The base of the sphere, box and capsule colliders.
//
// A live collider (enabled, on an object active in the hierarchy) is part of the current
// engine's PhysicsWorld; a disabled or destroyed one leaves it and takes part in no contact
// or ray cast. A collider follows its transform (moved or re-parented): the world reads the
// pose again when its transform reports a change, once per physics step or before a query. `center` is in the
// object's local space and scales with it. The collider's object layer picks its row of the layer matrix.
//
// A trigger (`isTrigger`) has no contact response: it only reports trigger contacts, once
// when a pair starts touching, to both objects (OnTriggerContact). A pair reports contacts
// only when at least one side has an attached rigid body, and only when the layer matrix
// lets the two layers collide.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

template <class T>
class Fields;
class Rigidbody;
class PhysicsWorld;

enum class ColliderShape { Sphere, Box, Capsule };

class Collider : public Component, private TransformListener {
public:
    Collider();
    ~Collider() override;

    static void Reflect(Fields<Collider>& f);

    // (isTrigger and center are declared last, below: see there.)

    // The live rigid body on this object or the nearest parent that has one; nullptr if none.
    Rigidbody* AttachedRigidbody() const;

    virtual ColliderShape Shape() const = 0;
    // The shape's authored size: sphere (radius, 0, 0), box (size), capsule (radius, height, 0).
    virtual Vector3 ShapeParams() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    enum class Mode : std::uint8_t { None, Static, Kinematic, Swept, Body };

    void OnTransformChanged(platform::Transform& t) override;

    std::uint32_t _id = 0;  // fresh on every registration, so a re-enabled collider starts over
    int _index = -1;        // slot in the world's collider list
    // The next line: what a sweep that meets this collider reads of it.
    Rigidbody* _attached = nullptr;
    // World-space geometry as last synced: centre, rotation, and size (sphere: radius in x;
    // box: half extents; capsule: radius in x, half the length of its inner segment in y).
    Vector3 _geomCenter{0, 0, 0};
    Quaternion _geomRotation{1, 0, 0, 0};
    Vector3 _geomSize{0, 0, 0};
    PhysicsWorld* _world = nullptr;
    platform::Transform* _parentSeen = nullptr;
    bool _dirty = false;
    std::size_t _listedAt = 0;  // its place in the world's dirty list, while _dirty
    std::size_t _movedAt = 0;   // its place in the world's moved list, while _moved
    std::uint64_t _syncedVersion = 0;
    Vector3 _builtScale{0, 0, 0};
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;
    // Swept colliders: ids of the colliders touched in the previous step, and this step's.
    std::vector<std::uint32_t> _touching;
    std::vector<std::uint32_t> _touchingNext;

    // What every step reads of a collider: its flags and centre in one aligned 32-byte block at
    // the end of the base, so that the shape's own fields (a sphere's radius, a box's size)
    // follow in the same block and never in another cache line (a shot's step then waits for
    // one line of its sphere); the built size just before, for the shapes polled each step.
    // (32, not 64: every collider would grow by up to a line, and the passes that touch whole
    // colliders, registrations and refreshes, would wait for more.)
    Vector3 _builtParams{0, 0, 0};  // the shape's size as last built (compared every step)
    bool _moved = false;            // listed in the world's moved colliders

public:
    alignas(32) bool isTrigger = false;

private:
    Mode _mode = Mode::None;
    bool _triggerSeen = false;
    bool _touchingAny = false;  // _touching is not empty

public:
    Vector3 center{0, 0, 0};
};

}  // namespace platform
