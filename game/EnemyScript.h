#pragma once
// A level's wave script: how many enemies start the level and how many come in each timed
// wave. The enemy director releases them; the level context counts them all as targets.
//
// File: { "type": "EnemyScript", "startEnemyCount": 3, "waveInterval": 2,
//         "waveEnemyCount": [4, 0, 5] }
#include <cstdint>
#include <vector>

#include "platform/assets/DataAsset.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class EnemyScript final : public platform::DataAsset {
public:
    static void Reflect(platform::Fields<EnemyScript>& f);

    // Enemies placed in the start area when the script starts.
    std::int32_t startEnemyCount = 0;
    // Seconds of game time before each wave.
    float waveInterval = 0.0f;
    // One entry per wave, in order: the number of enemies of that wave.
    std::vector<std::int32_t> waveEnemyCount;
};
