#pragma once
// The match: puts the level into the main scene, places the player, runs the match state
// (Start -> Active on the first touch, then PlayerWon when the level's targets are all
// disabled or PlayerFail when the player dies), keeps the count of levels won under the
// preference key "LVL", reports each level's start, win and loss to the analytics manager,
// and reloads the main scene for the next level. A level that carries a gun of its own
// (LevelContext::Gun) has it handed to the player when the player is placed.
//
// The level played is the one already in the scene (tagged "LevelContext"), or else the
// template that `_levelList` picks for the levels won: index (levels won) mod (number of
// templates), or the list's horde level on its level numbers (see LevelList). A match that
// has ended stays ended: later wins, deaths and touches change nothing until the reload.
//
// A level whose navmesh surface could not build its navmesh cannot be played: the first
// frame logs "The level <file> cannot be played: its navmesh was not built (<reason>)", the
// touch does not start it and nothing can win it (no saved progress, no win event);
// NoPlayableLevel() is true, as without any level.
#include <memory>
#include <string>

#include "game/GameState.h"
#include "game/LevelList.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/input/InputAction.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Analytics {
class AnalyticsManager;
}
class LevelContext;
class Player;

class GameManager final : public platform::Component {
public:
    static constexpr const char* LVL_KEY = "LVL";
    static constexpr int TARGET_FRAME_RATE = 60;

    static void Reflect(platform::Fields<GameManager>& f);

    // The live game manager (set on creation, cleared on its destruction).
    static inline GameManager* Instance = nullptr;

    platform::Ref<Player> currentPlayer;
    platform::Notification<> OnLevelWinAction;
    platform::Notification<> OnLevelFailAction;
    platform::Notification<> OnLevelStartAction;

    // The started callback of "ScreenTouch": starts the level while the match waits.
    void OnScreenTouch(const platform::InputAction::CallbackContext& context);
    // The level's onAllTargetsDisabled handler.
    void OnAllTargetsDead();
    // Joined to the player's onDeath.
    void OnPlayerDead();
    // Reloads the active scene (by its build index), replacing every loaded scene.
    void RequestNextLevel();

    // The level that the count of levels won picks: the level in play until it is won, then
    // the one the reload plays. Unset without a list or with an empty one.
    LevelList::Choice NextLevel() const;
    // Its index in the level list (the list's size for the horde level); -1 when unset.
    int NextLevelIndex() const;
    // That template; unset when NextLevelIndex() is -1.
    platform::TemplateRef NextLevelTemplate() const;

    GameState CurrentState() const { return _currentState; }
    LevelContext* CurrentLevel() const { return _currentLevel.Get(); }
    // True once the first frame found no level to play (broken or missing level content, or
    // a level without its navmesh).
    bool NoPlayableLevel() const { return _noPlayableLevel; }
    void SetAnalyticsManager(std::shared_ptr<Ombrevale::Analytics::AnalyticsManager> manager) {
        _analyticsManager = std::move(manager);
    }

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    void ChooseLevel();
    // Marks the level in play unplayable (and logs why) when its navmesh was not built.
    void CheckLevelNavMesh();
    bool MatchEnded() const {
        return _currentState == GameState::PlayerWon || _currentState == GameState::PlayerFail;
    }
    void EnableGameMap();
    void GameStartEvent();
    void GameWinEvent();
    void GameFailEvent();

    platform::Ref<LevelContext> _currentLevel;
    bool _noPlayableLevel = false;
    bool _levelUnplayable = false;
    // The level's file, for messages: its template, or the scene that holds it.
    std::string _levelFile;
    platform::AssetRef<LevelList> _levelList;
    std::shared_ptr<Ombrevale::Analytics::AnalyticsManager> _analyticsManager;
    GameState _currentState = GameState::Start;
};
