/*
 * OnCreate finds a level and a player already in the scene by tag; the first frame then fills in a
 * missing level from the list, checks its navmesh, and wires the level, the player and the touch
 * input to the match. From there callbacks drive the match: a touch starts it, and the level or
 * the player ends it. Each handler changes _currentState before it raises its notification, so
 * listeners see the new state. The count of wins in the preferences carries over to the next scene
 * load and decides the list's pick there.
 */
#include "game/GameManager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "game/InputManager.h"
#include "game/LevelContext.h"
#include "game/Player.h"
#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshSurface.h"

GROWER_REGISTER_TYPE(GameManager)

void GameManager::Reflect(platform::Fields<GameManager>& f) {
    f.Field("_currentLevel", &GameManager::_currentLevel);
    f.Field("_levelList", &GameManager::_levelList);
    f.Field("currentPlayer", &GameManager::currentPlayer);
    f.Inject("_analyticsManager", &GameManager::_analyticsManager);
}

namespace {

// The level number the analytics events carry: levels won so far, plus one.
std::string LevelNumber() {
    // Widened before adding, so a count at the top of int cannot overflow. No wins yet gives "1".
    return std::to_string(static_cast<std::int64_t>(platform::Prefs::GetInt(GameManager::LVL_KEY, 0)) + 1);
}

}  // namespace

void GameManager::OnCreate() {
    platform::Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    if (Instance == nullptr) Instance = this;
    if (platform::SceneObject* level = platform::SceneObject::FindWithTag("LevelContext"))
        if (auto* context = level->GetComponent<LevelContext>()) {
            _currentLevel = context;
            _levelFile = level->Scene() != nullptr ? level->Scene()->path : std::string();
        }
    if (platform::SceneObject* player = platform::SceneObject::FindWithTag("Player"))
        if (auto* p = player->GetComponent<Player>()) currentPlayer = p;
}

void GameManager::OnDestroy() {
    // Only the registered manager clears the pointer, so the destruction of another one leaves it
    // in place. GameAudio also relies on this to tell whether its manager is still there.
    if (Instance == this) Instance = nullptr;
}

// The count is read afresh on each call, so the answer moves on as soon as OnAllTargetsDead stores
// a win. An unset or unloaded list gives a default Choice.
LevelList::Choice GameManager::NextLevel() const {
    if (!_levelList.IsSet()) return {};
    const std::shared_ptr<LevelList> list = _levelList.Get();
    if (!list) return {};
    return list->Pick(platform::Prefs::GetInt(LVL_KEY, 0));
}

int GameManager::NextLevelIndex() const { return NextLevel().index; }

platform::TemplateRef GameManager::NextLevelTemplate() const { return NextLevel().level; }

void GameManager::ChooseLevel() {
    // A level placed in the scene wins over the list.
    if (_currentLevel) return;
    const LevelList::Choice next = NextLevel();
    if (!next.level.IsSet()) return;
    platform::SceneObject* root = platform::Templates::Instantiate(
        next.level, platform::Vector3(0.0f), platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // A template whose root has no LevelContext leaves _currentLevel empty, which OnFirstFrame
    // then treats as having no level.
    if (root != nullptr)
        if (auto* context = root->GetComponent<LevelContext>()) {
            _currentLevel = context;
            _levelFile = NextLevelTemplate().path;
        }
}

void GameManager::CheckLevelNavMesh() {
    LevelContext* level = _currentLevel.Get();
    if (level == nullptr) return;
    // The surface built (or failed to) when the level became live, before this frame.
    const auto* surface = level->SceneObject().GetComponentInChildren<platform::NavMeshSurface>();
    // A level without a surface passes; only a surface that has no navmesh blocks play.
    if (surface == nullptr || surface->HasNavMesh()) return;
    // Enemies that cannot walk would make the level a shooting gallery, or a win at once.
    _levelUnplayable = true;
    _noPlayableLevel = true;
    const std::string file = _levelFile.empty() ? "'" + level->SceneObject().name + "'" : _levelFile;
    platform::Log::Error("The level " + file + " cannot be played: its navmesh was not built (" +
                         surface->BuildError() + ")");
}

void GameManager::OnFirstFrame() {
    // The level must be chosen before its navmesh can be checked and before the player is placed
    // in it.
    ChooseLevel();
    CheckLevelNavMesh();
    // The callbacks hold Refs and test them, so one that fires after the manager or the level is
    // destroyed does nothing.
    platform::Ref<GameManager> self(this);

    if (LevelContext* level = _currentLevel.Get()) {
        level->onAllTargetsDisabled.Set([self] {
            if (self) self->OnAllTargetsDead();
        });
        platform::Ref<LevelContext> lv(level);
        OnLevelStartAction.Join([lv] {
            if (lv) lv->OnLevelStart();
        });
        OnLevelFailAction.Join([lv] {
            if (lv) lv->OnLevelEnd();
        });
        OnLevelWinAction.Join([lv] {
            if (lv) lv->OnLevelEnd();
        });
    } else {
        _noPlayableLevel = true;
        platform::Log::Error("No level list!");
    }

    if (Player* player = currentPlayer.Get()) {
        player->onDeath.Join([self] {
            if (self) self->OnPlayerDead();
        });
        player->InitPlacement(_currentLevel ? _currentLevel->GetPlayerPlacement() : nullptr);
        if (_currentLevel)
            if (const std::shared_ptr<GunData> gun = _currentLevel->Gun()) player->UseGun(*gun);
    } else {
        platform::Log::Error("No player!");
    }

    InputActions* actions = InputManager::inputActions.get();
    if (actions == nullptr || actions->asset() == nullptr) {
        platform::Log::Error("No input actions!");
        return;
    }
    actions->Game().ScreenTouch().started.Join([self](const platform::InputAction::CallbackContext& c) {
        if (self) self->OnScreenTouch(c);
    });
    InputManager::EnableActionMap(actions->Game().Get());
}

void GameManager::EnableGameMap() {
    InputActions* actions = InputManager::inputActions.get();
    if (actions != nullptr && actions->asset() != nullptr)
        InputManager::EnableActionMap(actions->Game().Get());
}

void GameManager::OnScreenTouch(const platform::InputAction::CallbackContext&) {
    if (_currentState != GameState::Start || _levelUnplayable) return;
    _currentState = GameState::Active;
    OnLevelStartAction.Raise();
    GameStartEvent();
}

void GameManager::OnAllTargetsDead() {
    if (MatchEnded() || _levelUnplayable) return;
    _currentState = GameState::PlayerWon;
    EnableGameMap();
    OnLevelWinAction.Raise();
    // Reported before the count goes up, so the event names the level just won: with 4 wins stored
    // it carries 5, and only then is 5 stored.
    GameWinEvent();
    const int won = platform::Prefs::GetInt(LVL_KEY, 0);
    // At the int maximum the count stays put rather than overflow.
    if (won < std::numeric_limits<int>::max()) platform::Prefs::SetInt(LVL_KEY, won + 1);
    platform::Prefs::Save();
}

// The count of wins is left alone, so NextLevel picks the same level again after a loss.
void GameManager::OnPlayerDead() {
    if (MatchEnded()) return;
    _currentState = GameState::PlayerFail;
    EnableGameMap();
    OnLevelFailAction.Raise();
    GameFailEvent();
}

void GameManager::RequestNextLevel() {
    platform::SceneManager& scenes = platform::Engine::Current().Scenes();
    platform::Scene* active = scenes.GetActiveScene();
    if (active == nullptr) {
        platform::Log::Error("No active scene to reload");
        return;
    }
    // No level is chosen here; after the load, ChooseLevel picks one by the stored count.
    scenes.LoadScene(active->buildIndex, platform::LoadSceneMode::Single);
}

void GameManager::GameStartEvent() {
    if (_analyticsManager) _analyticsManager->OnGameStarted(LevelNumber());
}

void GameManager::GameWinEvent() {
    if (_analyticsManager) _analyticsManager->OnGameCompleted(LevelNumber());
}

void GameManager::GameFailEvent() {
    if (_analyticsManager) _analyticsManager->OnGameFailed(LevelNumber());
}
