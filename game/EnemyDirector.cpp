#include "game/EnemyDirector.h"

#include <algorithm>
#include <string>

#include "game/Enemy.h"
#include "game/GameAudio.h"
#include "game/LevelTarget.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavWorld.h"

GROWER_REGISTER_TYPE(EnemyDirector)

void EnemyDirector::Reflect(platform::Fields<EnemyDirector>& f) {
    f.Field("_script", &EnemyDirector::_script);
    f.Field("_enemySpawnAreas", &EnemyDirector::_enemySpawnAreas);
    f.Field("_playerPosition", &EnemyDirector::_playerPosition);
    f.Field("_enemyTemplate", &EnemyDirector::_enemyTemplate);
}

void EnemyDirector::OnCreate() {
    // A half turn about the vertical axis: forward along the world's back direction.
    _facePlayerRotation = platform::math::LookRotation({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
}

void EnemyDirector::OnFirstFrame() {
    _enemyPool = platform::Pool::Find(ENEMY_POOL_NAME);
    // Room in the crowd for every enemy of the script, made now while the level waits for
    // its first touch: a crowd that outgrows itself mid-wave is rebuilt with every agent.
    if (const std::int32_t total = GetEnemyCountOfScript(); total > 0)
        platform::Engine::Current().Service<platform::NavWorld>().Reserve(total);
}

const std::shared_ptr<EnemyScript>& EnemyDirector::Script() const {
    if (!_scriptAsset && _script.IsSet()) _scriptAsset = _script.Get();
    return _scriptAsset;
}

void EnemyDirector::StartScript() {
    SpawnStartingEnemies();
    StartRoutine(WaveRoutine());
}

void EnemyDirector::StopScript() { StopAllRoutines(); }

std::int32_t EnemyDirector::SpawnStartingEnemies() {
    const std::shared_ptr<EnemyScript>& script = Script();
    if (!script) {
        platform::Log::Error("No enemy script!");
        return 0;
    }
    const std::int32_t n = script->startEnemyCount;
    SpawnEnemies(n, _enemySpawnAreas ? _enemySpawnAreas->startArea.Get() : nullptr);
    return n;
}

std::int32_t EnemyDirector::GetEnemyCountOfScript() const {
    const std::shared_ptr<EnemyScript>& script = Script();
    if (!script) return 0;
    // Wrapping addition, done unsigned so an overflow is defined.
    std::uint32_t total = static_cast<std::uint32_t>(script->startEnemyCount);
    for (std::int32_t c : script->waveEnemyCount) total += static_cast<std::uint32_t>(c);
    return static_cast<std::int32_t>(total);
}

platform::Routine EnemyDirector::WaveRoutine() {
    // The script is held for the routine's life; the interval is read once.
    const std::shared_ptr<EnemyScript> script = Script();
    if (!script) co_return;
    const float delay = script->waveInterval;
    for (std::int32_t wave = 0; wave < static_cast<std::int32_t>(script->waveEnemyCount.size()); ++wave) {
        co_await platform::WaitSeconds(delay);
        _wavesReleased = wave + 1;
        const SpawnAreas* areas = _enemySpawnAreas.Get();
        const int areaCount = areas ? static_cast<int>(areas->spawnAreas.size()) : 0;
        // The area is drawn for every wave, also one of no enemies.
        const int areaIndex = platform::Random::Range(0, areaCount);
        const std::int32_t count = script->waveEnemyCount[static_cast<std::size_t>(wave)];
        if (count < 1) continue;
        if (areaCount == 0) {
            platform::Log::Error("No spawn area for wave " + std::to_string(wave + 1) + "!");
            continue;
        }
        GameAudio::OnWaveStart();
        SpawnEnemies(count, areas->spawnAreas[static_cast<std::size_t>(areaIndex)].Get());
    }
}

std::int32_t EnemyDirector::WavesLeft() const {
    const std::shared_ptr<EnemyScript>& script = Script();
    if (!script) return 0;
    return std::max<std::int32_t>(0,
                                  static_cast<std::int32_t>(script->waveEnemyCount.size()) - _wavesReleased);
}

platform::Pool* EnemyDirector::EnemyPool() {
    // A start before the first frame still finds the pool.
    if (!_enemyPool) _enemyPool = platform::Pool::Find(ENEMY_POOL_NAME);
    return _enemyPool.Get();
}

void EnemyDirector::SpawnEnemies(std::int32_t count, const AreaBound* area) {
    if (count < 1) return;
    platform::Pool* pool = EnemyPool();
    if (pool == nullptr) {
        platform::Log::Error(std::string("No object pool named \"") + ENEMY_POOL_NAME + "\"!");
        return;
    }
    if (area == nullptr) {
        platform::Log::Error("No spawn area!");
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const platform::Vector3 point = area->GenRandomPointOnArea();
        platform::SceneObject* enemy = pool->Spawn(_enemyTemplate, point, _facePlayerRotation);
        if (enemy == nullptr) continue;  // logged by the pool
        if (Enemy* walker = enemy->GetComponent<Enemy>()) {
            if (const AreaBound* target = _playerPosition.Get())
                walker->MoveTo(target->GenRandomPointOnArea());
            else
                platform::Log::Error("No player area!");
        }
        if (LevelTarget* levelTarget = enemy->GetComponent<LevelTarget>())
            levelTarget->onTargetDisabledAction = enemyDisabledAction;
    }
}
