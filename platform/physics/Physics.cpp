/*
 * Forwards static calls to the PhysicsWorld service of whichever engine is current at the call,
 * keeping no state here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, TriggerQuery triggers) {
    // The world divides by the direction's length, so direction (0, 0, 2) with maxDistance 10
    // still ends 10 units away; distances are capped at 1e6. On a miss, hit is left unwritten.
    return Engine::Current().Service<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask,
                                                             triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      TriggerQuery triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

Vector3 Physics::Gravity() { return Engine::Current().Service<PhysicsWorld>().Gravity(); }
void Physics::SetGravity(const Vector3& g) { Engine::Current().Service<PhysicsWorld>().SetGravity(g); }

}  // namespace platform
