#pragma once
// The root of a level template: knows where the player stands and counts the level's
// targets (enemies) still to be disabled, telling the game manager (onAllTargetsDisabled)
// when the count reaches exactly 0.
//
// The count comes from the level's enemy director (how many enemies its wave script spawns
// in all); the director hands OnTargetDisabled to every enemy it spawns. A level without a
// director counts the level targets placed in it instead, so authored enemies alone can make
// a level. Once the level has ended (won or lost) disabled targets change nothing; a count
// that passes 0 raises nothing.
//
// A level may carry a name for the views (`_levelName`, "Horde") and a gun of its own for
// the player (`_gun`, a GunData that the game manager hands the player when it places it).
#include <cstdint>
#include <memory>
#include <string>

#include "game/EnemyDirector.h"
#include "game/GunData.h"
#include "game/PlayerPlacement.h"
#include "platform/assets/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class LevelContext final : public platform::Component {
public:
    static void Reflect(platform::Fields<LevelContext>& f);

    // Raised when the count of targets left reaches 0; set (not joined) by the game manager.
    platform::Notification<> onAllTargetsDisabled;

    // Level start: the director starts its wave script.
    void OnLevelStart();
    // Level end (won or lost): counting stops and the director's waves stop; enemies already
    // in the field stay.
    void OnLevelEnd();
    // The scene object whose world pose the player takes; nullptr without a placement.
    platform::SceneObject* GetPlayerPlacement() const;

    int EnemiesLeft() const { return _enemiesLeft; }
    // The count the level started with (its script's total, or the targets placed in it).
    int EnemiesTotal() const { return _enemiesTotal; }
    // Waves of the director's script still to come (0 without a director).
    int WavesLeft() const { return _enemyDirector ? _enemyDirector->WavesLeft() : 0; }
    bool LevelEnded() const { return _levelEnded; }
    // The level's name for the views; empty for a level known by its number alone.
    const std::string& LevelName() const { return _levelName; }
    // The gun the level hands the player, or nullptr to keep the player's own.
    std::shared_ptr<GunData> Gun() const { return _gun.IsSet() ? _gun.Get() : nullptr; }

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTargetDisabled();

    platform::Ref<PlayerPlacement> _playerPlacement;
    platform::Ref<EnemyDirector> _enemyDirector;
    std::int32_t _enemiesLeft = 0;
    std::int32_t _enemiesTotal = 0;
    bool _levelEnded = false;
    std::string _levelName;
    platform::AssetRef<GunData> _gun;
};
