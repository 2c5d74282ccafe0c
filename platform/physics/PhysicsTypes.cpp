// Reflection and registration of the collider shapes, which have no .cpp of their own (the
// base Collider and Rigidbody declare theirs in their own .cpp).
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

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

GROWER_REGISTER_TYPE_AS(platform::SphereCollider, "SphereCollider")
GROWER_REGISTER_TYPE_AS(platform::BoxCollider, "BoxCollider")
GROWER_REGISTER_TYPE_AS(platform::CapsuleCollider, "CapsuleCollider")
