/*
 * Counts a level's enemies down and raises onAllTargetsDisabled when none are left. The first
 * frame takes the count either from a director's script or, without a director, from the level's
 * active targets, and gives each source the same handler. Starting the level runs the script;
 * ending it stops the script and freezes the count.
 */
#include "game/LevelContext.h"

#include <limits>
#include <vector>

#include "game/LevelTarget.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"

GROWER_REGISTER_TYPE(LevelContext)

void LevelContext::Reflect(platform::Fields<LevelContext>& f) {
    f.Field("_playerPlacement", &LevelContext::_playerPlacement);
    f.Field("_enemyDirector", &LevelContext::_enemyDirector);
    f.Field("_levelName", &LevelContext::_levelName);
    f.Field("_gun", &LevelContext::_gun);
}

void LevelContext::OnCreate() {
    // A tagged placement takes precedence over the one set in the level's data.
    if (platform::SceneObject* found = platform::SceneObject::FindWithTag("PlayerPlacement"))
        if (auto* placement = found->GetComponent<PlayerPlacement>()) _playerPlacement = placement;
    // The tag look-up only sees objects already active; the level's own placement counts too.
    if (!_playerPlacement)
        if (auto* placement = SceneObject().GetComponentInChildren<PlayerPlacement>(true))
            _playerPlacement = placement;
}

void LevelContext::OnFirstFrame() {
    platform::Ref<LevelContext> self(this);
    auto handler = [self] {
        if (self) self->OnTargetDisabled();
    };
    // This look-up replaces the director read from the level's data.
    _enemyDirector = SceneObject().GetComponentInChildren<EnemyDirector>();
    if (_enemyDirector) {
        _enemiesLeft = _enemyDirector->GetEnemyCountOfScript();
        _enemiesTotal = _enemiesLeft;
        _enemyDirector->enemyDisabledAction.Set(handler);
        // With a director, targets placed in the level are not counted, as its script already
        // gives the total.
        return;
    }
    std::vector<LevelTarget*> targets;
    SceneObject().GetComponentsInChildren<LevelTarget>(targets);
    _enemiesLeft = 0;
    for (LevelTarget* target : targets) {
        // An inactive target is left out, so the count can reach 0 without it.
        if (!target->IsActiveAndEnabled()) continue;
        target->onTargetDisabledAction.Set(handler);
        ++_enemiesLeft;
    }
    _enemiesTotal = _enemiesLeft;
}

void LevelContext::OnLevelStart() {
    if (_enemyDirector) _enemyDirector->StartScript();
}

void LevelContext::OnLevelEnd() {
    // Set before the routines stop, so that targets disabled from here on no longer count.
    _levelEnded = true;
    if (_enemyDirector) _enemyDirector->StopAllRoutines();
}

platform::SceneObject* LevelContext::GetPlayerPlacement() const {
    return _playerPlacement ? _playerPlacement->placement.Get() : nullptr;
}

void LevelContext::OnTargetDisabled() {
    if (_levelEnded) return;
    // Going below the smallest value would overflow, which is undefined for signed integers.
    if (_enemiesLeft == std::numeric_limits<std::int32_t>::min()) return;
    _enemiesLeft = _enemiesLeft - 1;
    // Only the step from 1 to 0 raises it; further reports take the count to -1 and below in
    // silence.
    if (_enemiesLeft == 0 && onAllTargetsDisabled.HasListeners()) onAllTargetsDisabled.Raise();
}
