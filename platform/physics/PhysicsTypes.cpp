// Reflection and registration of the physics components, so that scenes and templates can
// author them.
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void Rigidbody::Reflect(Fields<Rigidbody>& f) {
    f.Field("isKinematic", &Rigidbody::isKinematic);
    f.Field("useGravity", &Rigidbody::useGravity);
    f.Field("mass", &Rigidbody::mass);
}

void Collider::Reflect(Fields<Collider>& f) {
    f.Field("isTrigger", &Collider::isTrigger);
    f.Field("center", &Collider::center);
}

void SphereCollider::Reflect(Fields<SphereCollider>& f) {
    f.Inherit<Collider>();
    f.Field("radius", &SphereCollider::radius);
}

void BoxCollider::Reflect(Fields<BoxCollider>& f) {
    f.Inherit<Collider>();
    f.Field("size", &BoxCollider::size);
}

void CapsuleCollider::Reflect(Fields<CapsuleCollider>& f) {
    f.Inherit<Collider>();
    f.Field("radius", &CapsuleCollider::radius);
    f.Field("height", &CapsuleCollider::height);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Rigidbody, "Rigidbody")
GROWER_REGISTER_TYPE_AS(platform::SphereCollider, "SphereCollider")
GROWER_REGISTER_TYPE_AS(platform::BoxCollider, "BoxCollider")
GROWER_REGISTER_TYPE_AS(platform::CapsuleCollider, "CapsuleCollider")
