/*
 * Ties a body to the physics world: enabling adds it, disabling or destruction removes it, and
 * transform callbacks in between are passed on to the world, which does the work.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

GROWER_REGISTER_TYPE_AS(platform::Rigidbody, "Rigidbody")

namespace platform {

void Rigidbody::Reflect(Fields<Rigidbody>& f) {
    f.Field("isKinematic", &Rigidbody::isKinematic);
    f.Field("useGravity", &Rigidbody::useGravity);
    f.Field("mass", &Rigidbody::mass);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world's lists keep raw pointers to bodies, so one still registered must leave before its
    // memory goes.
    if (_world != nullptr) _world->Remove(*this);
}

void Rigidbody::OnTransformChanged(platform::Transform&) {
    // Only simulated bodies have a pose of their own to teleport; building one reads the pose.
    if (_world != nullptr && _body != nullptr) _world->NoteMoved(*this);
}

// PullHeld and OnHeldSet use _world unchecked, so a transform may stay held only while its body is
// in a world.
void Rigidbody::PullHeld(platform::Transform& t, bool recomputing) {
    _world->PullShot(*this, t, recomputing);
}

void Rigidbody::OnHeldSet(platform::Transform&, const Vector3& localPosition) {
    _world->ShotSet(*this, localPosition);
}

void Rigidbody::OnEnable() { Engine::Current().Service<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
    if (_world != nullptr) _world->Remove(*this);
}

}  // namespace platform
