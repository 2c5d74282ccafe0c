#pragma once
// The numbers of one kind of grower: how many contacts it takes, how big it grows by then,
// and how often it attacks.
//
// File: { "type": "EnemyData", "hitpoints": 4, "endScale": 2, "attackInterval": 1.5 }
#include <cstdint>

#include "platform/assets/DataAsset.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class EnemyData final : public platform::DataAsset {
public:
    static void Reflect(platform::Fields<EnemyData>& f);

    // Hit points of a fresh enemy; at least 1.
    std::int32_t hitpoints = 1;
    // The model's uniform scale once the hit points are gone.
    float endScale = 1.0f;
    // Seconds between the enemy's attacks.
    float attackInterval = 1.0f;
};
