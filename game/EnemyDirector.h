#pragma once
// Releases a level's enemies from its wave script: the starting enemies at once when the
// level starts, then one wave every `waveInterval` seconds, each wave in one spawn area drawn
// at random. Every enemy comes from the "Enemy" pool facing the world's -Z direction, walks
// to its own random point of the player's area, and gets the current enemyDisabledAction
// as its level target's notification (replacing what it held in an earlier life).
//
// The director owns none of the enemies: they belong to the pool. StopScript (or
// StopAllRoutines, which the level context uses at level end) ends the waves; enemies
// already spawned stay.
//
// On its first frame it makes room in the navigation crowd for every enemy of its script
// (NavWorld::Reserve), so that a big level's crowd never has to grow during a wave.
#include <cstdint>
#include <memory>

#include "game/AreaBound.h"
#include "game/EnemyScript.h"
#include "game/SpawnAreas.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/pool/Pool.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class EnemyDirector final : public platform::Component {
public:
    static constexpr const char* ENEMY_POOL_NAME = "Enemy";

    static void Reflect(platform::Fields<EnemyDirector>& f);

    // Handed to every spawned enemy's level target; set by the level context.
    platform::Notification<> enemyDisabledAction;

    // Spawns the starting enemies, then starts the wave routine. Calling it again spawns a
    // second set and runs a second routine beside the first.
    void StartScript();
    // Stops every timed routine of this director: no further wave comes.
    void StopScript();
    // Spawns `startEnemyCount` enemies in the start area (none when it is below 1) and
    // returns that count as read before spawning.
    std::int32_t SpawnStartingEnemies();
    // startEnemyCount plus every wave entry, with wrapping 32-bit addition (negative
    // entries count as negative numbers): the number of targets the level waits for.
    std::int32_t GetEnemyCountOfScript() const;

    // The wave script in use (loaded from `_script` on first use), or nullptr.
    const std::shared_ptr<EnemyScript>& Script() const;
    // Uses this script instead of the authored one (levels built in code).
    void SetScript(std::shared_ptr<EnemyScript> script) { _scriptAsset = std::move(script); }

    // Waves of the script not yet released by the running wave routine (all of them before
    // StartScript).
    std::int32_t WavesLeft() const;

    platform::Quaternion FacePlayerRotation() const { return _facePlayerRotation; }

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    platform::Routine WaveRoutine();
    void SpawnEnemies(std::int32_t count, const AreaBound* area);
    platform::Pool* EnemyPool();

    platform::AssetRef<EnemyScript> _script;
    platform::Ref<SpawnAreas> _enemySpawnAreas;
    platform::Ref<AreaBound> _playerPosition;
    platform::TemplateRef _enemyTemplate;
    platform::Ref<platform::Pool> _enemyPool;
    platform::Quaternion _facePlayerRotation{1, 0, 0, 0};
    std::int32_t _wavesReleased = 0;

    mutable std::shared_ptr<EnemyScript> _scriptAsset;
};
