#pragma once
// A rigid body: gives its object (and the colliders on it and below it) motion under the
// world's fixed step.
//
// - Kinematic (`isKinematic`): the body does not move by itself; its colliders follow the
//   transform as code moves it.
// - Otherwise the world moves the object by `velocity()` every step (and gravity when
//   `useGravity`). A body with a solid collider is simulated with contact response: its
//   shape is its first solid collider (on its own object if it has one); further colliders
//   move with it. A body whose colliders are all triggers has nothing to push against and is
//   moved by the world directly; its trigger spheres are swept along the path of each step
//   (the fast small bodies: projectiles). A shot (such a body whose one collider is a trigger
//   sphere on its own object) has its position held by the world between reads of its
//   transform (Transform::Hold): the transform reads the same as if it were moved each step.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"

class btRigidBody;
class btCompoundShape;

namespace platform {

template <class T>
class Fields;
class Collider;
class PhysicsWorld;

class Rigidbody final : public Component, private TransformListener, private TransformHolder {
public:
    Rigidbody();
    ~Rigidbody() override;

    static void Reflect(Fields<Rigidbody>& f);

    // The flags, the mass and the motion: an aligned 32-byte block, so in one cache line, all
    // that a moved body's step reads of the body (PhysicsWorld asks for that line ahead).
    alignas(32) bool isKinematic = false;
    bool useGravity = true;

private:
    friend class PhysicsWorld;
    enum class Mode : std::uint8_t { None, Kinematic, Moved, Dynamic };
    Mode _mode = Mode::None;
    bool _kinematicSeen = false;

public:
    float mass = 1.0f;

private:
    Vector3 _velocity{0, 0, 0};
    Vector3 _force{0, 0, 0};

public:
    Vector3 Velocity() const { return _velocity; }
    void SetVelocity(const Vector3& v) { _velocity = v; }
    // Adds a force (mass x units / s^2) applied over the next physics step.
    void AddForce(const Vector3& force) { _force += force; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTransformChanged(platform::Transform& t) override;
    void PullHeld(platform::Transform& t, bool recomputing) override;
    void OnHeldSet(platform::Transform& t, const Vector3& localPosition) override;

    PhysicsWorld* _world = nullptr;
    int _index = -1;
    bool _dirty = false;
    bool _moved = false;                // listed in the world's moved bodies
    std::size_t _listedAt = 0;          // its place in the world's dirty list, while _dirty
    std::size_t _movedAt = 0;           // its place in the world's moved list, while _moved
    std::vector<Collider*> _colliders;  // live colliders attached to this body
    Collider* _bodyCollider = nullptr;  // the shape of a simulated body
    std::uint64_t _syncedVersion = 0;
    std::uint64_t _slotRefresh = 0;  // the world's refresh that last updated its slot
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btRigidBody> _body;
};

}  // namespace platform
