#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/assets/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void Collider::Reflect(Fields<Collider>& f) {
    f.Field("isTrigger", &Collider::isTrigger);
    f.Field("center", &Collider::center);
}

Collider::Collider() = default;

Collider::~Collider() {
    if (_world != nullptr) _world->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (platform::Transform* t = &Transform(); t != nullptr; t = t->Parent())
        if (Rigidbody* rb = t->SceneObject().GetComponent<Rigidbody>(); rb != nullptr && rb->IsLive())
            return rb;
    return nullptr;
}

void Collider::OnTransformChanged(platform::Transform&) {
    // Swept spheres and body shapes take their pose from the step itself; only colliders
    // that are broadphase objects of their own follow their transform. (A collider whose
    // mode changes is rebuilt, and the rebuild reads its pose.)
    if (_world != nullptr && (_mode == Mode::Static || _mode == Mode::Kinematic)) _world->NoteMoved(*this);
}

void Collider::OnEnable() { Engine::Current().Service<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (_world != nullptr) _world->Remove(*this);
}

}  // namespace platform
