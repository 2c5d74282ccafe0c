#pragma once
// A gun a level hands the player for its length (the horde level's fast spreading gun, say):
// seconds between shots, the shots' speed, how many projectiles one shot fires and over what
// fan, and the projectile template. A level without one plays with the player's own gun.
//
// The projectiles of one shot spread evenly over `spread` degrees of yaw around the aim
// direction (one projectile flies straight at the aim point; a spread of 0 sends them all
// there). An unset `projectileTemplate` keeps the player's own.
//
// File: { "type": "GunData", "cooldown": 0.06, "projectileSpeed": 45, "pellets": 3,
//         "spread": 8, "projectileTemplate": "templates/ProjectilePiercing.json" }
#include <cstdint>

#include "platform/assets/DataAsset.h"
#include "platform/assets/TemplateRef.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class GunData final : public platform::DataAsset {
public:
    static void Reflect(platform::Fields<GunData>& f);

    float cooldown = 0.1f;
    float projectileSpeed = 20.0f;
    std::int32_t pellets = 1;
    float spread = 0.0f;
    platform::TemplateRef projectileTemplate;
};
