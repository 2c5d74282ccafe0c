#pragma once
// Queries against the current engine's physics world.
//
// Raycast finds the nearest collider along a ray within maxDistance whose object layer is in
// layerMask. Triggers are hit by default (the gun aims at trigger enemies); pass
// TriggerQuery::Ignore to see only solid colliders. A ray starting inside a shape does not
// hit that shape. The swept trigger spheres of moving bodies (projectiles) are not ray
// targets. A zero direction or a distance that is not positive hits nothing.
#include <cstdint>
#include <limits>

#include "platform/core/MathUtil.h"

namespace platform {

class Collider;
struct Ray;

enum class TriggerQuery { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr std::uint32_t allLayers = 0xFFFFFFFFu;
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = infinity, std::uint32_t layerMask = allLayers,
                        TriggerQuery triggers = TriggerQuery::Collide);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = infinity,
                        std::uint32_t layerMask = allLayers, TriggerQuery triggers = TriggerQuery::Collide);
    static Vector3 Gravity();
    static void SetGravity(const Vector3& g);
};

}  // namespace platform
