#include "game/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "game/Enemy.h"
#include "game/EnemyDirector.h"
#include "game/GameManager.h"
#include "game/LevelList.h"
#include "game/Player.h"
#include "game/Projectile.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/Pool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr const char* PROJECTILE_POOL_NAME = "Projectile";

platform::Vector2 ScreenCentre() {
    return {static_cast<float>(platform::Screen::Width()) * 0.5f,
            static_cast<float>(platform::Screen::Height()) * 0.5f};
}

// Every child of a pool's object that carries T (pooled instances are the pool's children).
template <class T>
void PooledComponents(const char* poolName, std::vector<T*>& out) {
    out.clear();
    platform::Pool* pool = platform::Pool::Find(poolName);
    if (pool == nullptr) return;
    for (platform::Transform* child : pool->SceneObject().Transform().Children())
        if (T* c = child->SceneObject().GetComponent<T>()) out.push_back(c);
}

void CollectButtons(const platform::Transform& t, std::vector<platform::Button*>& out) {
    const platform::SceneObject& o = t.SceneObject();
    if (!o.ActiveInHierarchy()) return;
    if (platform::Button* b = o.GetComponent<platform::Button>();
        b != nullptr && b->Enabled() && b->interactable)
        out.push_back(b);
    for (const platform::Transform* child : t.Children()) CollectButtons(*child, out);
}

}  // namespace

std::string LevelResult::Line() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(this->seconds));
    return "level " + std::to_string(number) + " template " + std::to_string(templateIndex) + " " +
           (won ? "won" : "lost") + " " + seconds + " s shots " + std::to_string(shots) + " hits " +
           std::to_string(hits);
}

std::string AutoplayBot::ReportJson(const std::vector<LevelResult>& results) {
    nlohmann::json array = nlohmann::json::array();
    for (const LevelResult& r : results) {
        array.push_back({{"level", r.number},
                         {"template", r.templateIndex},
                         {"result", r.won ? "won" : "lost"},
                         {"seconds", std::round(static_cast<double>(r.seconds) * 10.0) / 10.0},
                         {"shots", r.shots},
                         {"hits", r.hits}});
    }
    return array.dump(2) + "\n";
}

AutoplayBot::AutoplayBot(platform::Engine& engine, AutoplaySettings settings)
    : _engine(&engine), _settings(settings) {
    if (_settings.levels < 1) _settings.levels = 1;
    // The world steps in the physics hook; make it first so that the counts below see each
    // step's contacts.
    engine.Service<platform::PhysicsWorld>();
    _physicsToken = engine.FrameHooks().physicsStep.Join([this] { AfterPhysicsStep(); });
    _endOfFrameToken = engine.FrameHooks().endOfFrame.Join([this] { AfterFrame(); });
}

AutoplayBot::~AutoplayBot() {
    _engine->FrameHooks().physicsStep.Leave(_physicsToken);
    _engine->FrameHooks().endOfFrame.Leave(_endOfFrameToken);
}

// ---- the frame's decisions -------------------------------------------------------------

void AutoplayBot::AfterFrame() {
    ForgetInactive();
    if (Done()) return;
    GameManager* manager = GameManager::Instance;
    if (manager != _manager.Get()) {
        // A new main scene: its match waits for the first touch.
        _manager = manager;
        _phase = Phase::WaitForLevel;
        _phaseTime = platform::Time::GameTime();
        _target = nullptr;
        _pressed = false;
        _regrip = false;
    }
    if (manager == nullptr) return;
    if (manager->NoPlayableLevel()) {
        // Taps would start nothing (or a match nothing can end): waiting is for ever.
        platform::Log::Error("Autoplay: the game has no playable level; stopping");
        _failed = true;
        Release();
        return;
    }

    switch (_phase) {
        case Phase::WaitForLevel:
        case Phase::Starting:
            WaitForLevel(*manager);
            break;
        case Phase::Playing:
            Play(*manager);
            break;
        case Phase::Ended:
            if (platform::Time::GameTime() - _phaseTime >= _settings.continueDelay) PressContinue();
            break;
        case Phase::Continuing:
            if (_continuePressed) {
                Release();
                _continuePressed = false;
                _phase = Phase::WaitForReload;
                _phaseTime = platform::Time::GameTime();
            }
            break;
        case Phase::WaitForReload:
            // The reload shows up as a new game manager (handled above). A click that did not
            // take (the button moved, say) is tried again.
            if (platform::Time::GameTime() - _phaseTime >= 2.0f) {
                _phase = Phase::Ended;
                _phaseTime = platform::Time::GameTime();
            }
            break;
        case Phase::Done:
            break;
    }
}

void AutoplayBot::WaitForLevel(GameManager& manager) {
    const float now = platform::Time::GameTime();
    if (manager.CurrentState() == GameState::Active) {
        _phase = Phase::Playing;
        _levelStart = now;
        _current = LevelResult{};
        const int won = platform::Prefs::GetInt(GameManager::LVL_KEY, 0);
        _current.number = won + 1;
        _current.templateIndex = TemplateIndexFor(manager);
        _enemies.clear();
        _flying.clear();
        _counting = true;
        return;
    }
    if (manager.CurrentState() != GameState::Start) {
        EndLevel(manager);
        return;
    }
    if (_phase == Phase::Starting) {
        // The tap did not start the level (the map was not on yet): let go and tap again.
        Release();
        _phase = Phase::WaitForLevel;
        _phaseTime = now;
        return;
    }
    if (now - _phaseTime >= _settings.startDelay) {
        Press(ScreenCentre());
        _phase = Phase::Starting;
    }
}

void AutoplayBot::Play(GameManager& manager) {
    if (manager.CurrentState() != GameState::Active) {
        EndLevel(manager);
        return;
    }
    if (platform::Time::GameTime() - _levelStart > _settings.levelTimeout) {
        platform::Log::Error("Autoplay: level " + std::to_string(_current.number) + " did not end within " +
                             std::to_string(static_cast<int>(_settings.levelTimeout)) + " s; stopping");
        _failed = true;
        Release();
        return;
    }
    if (_regrip) {
        Press(ScreenCentre());
        _regrip = false;
        return;
    }
    if (!_pressed) {
        Press(ScreenCentre());
        return;
    }
    platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr || !_settings.aim) return;
    Enemy* target = ChooseTarget(*camera);
    _target = target;
    if (target == nullptr) return;
    const platform::Vector3 screen = camera->WorldToScreenPoint(AimPoint(*target));
    platform::Vector2 offset = platform::Vector2(screen.x, screen.y) - ScreenCentre();
    if (screen.z <= 0.0f)
        offset = {offset.x < 0.0f ? _settings.maxDragPerFrame : -_settings.maxDragPerFrame, 0.0f};
    platform::Vector2 drag = offset * _settings.aimGain;
    const float length = glm::length(drag);
    if (length > _settings.maxDragPerFrame) drag *= _settings.maxDragPerFrame / length;
    if (length >= 0.5f) Drag(drag);
}

void AutoplayBot::EndLevel(GameManager& manager) {
    const bool started = _phase == Phase::Playing;
    Release();
    _counting = false;
    _target = nullptr;
    if (started) {
        _current.won = manager.CurrentState() == GameState::PlayerWon;
        _current.seconds = platform::Time::GameTime() - _levelStart;
        if (Player* player = manager.currentPlayer.Get()) _current.healthLeft = player->HitPoints();
        _results.push_back(_current);
    }
    if (static_cast<int>(_results.size()) >= _settings.levels) {
        _phase = Phase::Done;
        return;
    }
    _phase = Phase::Ended;
    _phaseTime = platform::Time::GameTime();
}

void AutoplayBot::PressContinue() {
    platform::Button* button = ContinueButton();
    if (button == nullptr) return;  // the view is not up yet
    platform::RectTransform* rect = button->SceneObject().GetComponent<platform::RectTransform>();
    if (rect == nullptr) return;
    const platform::Rect r = rect->ScreenRect();
    const platform::Vector2 centre = r.Center();
    Press(centre);
    _continue = button;
    _continuePressed = true;
    _phase = Phase::Continuing;
}

platform::Button* AutoplayBot::ContinueButton() const {
    std::vector<platform::Button*> buttons;
    for (platform::Canvas* canvas : platform::UiSystem::Current().Canvases())
        CollectButtons(canvas->SceneObject().Transform(), buttons);
    for (platform::Button* b : buttons) {
        platform::RectTransform* rect = b->SceneObject().GetComponent<platform::RectTransform>();
        if (rect == nullptr) continue;
        // Only a button that a press at its centre reaches (nothing covers it).
        if (platform::UiSystem::Current().ButtonAt(rect->ScreenRect().Center()) == b) return b;
    }
    return nullptr;
}

// ---- the pointer -----------------------------------------------------------------------

void AutoplayBot::Press(platform::Vector2 position) {
    platform::InputSystem::Current().QueuePress(position);
    _pointer = position;
    _pressed = true;
}

void AutoplayBot::Release() {
    if (!_pressed) return;
    platform::InputSystem::Current().QueueRelease();
    _pressed = false;
}

void AutoplayBot::Drag(platform::Vector2 drag) {
    const platform::Vector2 next = _pointer + drag;
    const float w = static_cast<float>(platform::Screen::Width());
    const float h = static_cast<float>(platform::Screen::Height());
    if (next.x < 0.05f * w || next.x > 0.95f * w || next.y < 0.05f * h || next.y > 0.95f * h) {
        // A finger at the edge of the screen lifts and comes down again in the middle.
        Release();
        _regrip = true;
        return;
    }
    platform::InputSystem::Current().QueuePointerMoveBy(drag);
    _pointer = next;
}

// ---- what the bot sees -----------------------------------------------------------------

bool AutoplayBot::Alive(const Enemy* enemy) {
    return enemy != nullptr && enemy->SceneObject().ActiveInHierarchy() && !enemy->IsBeaten();
}

platform::Vector3 AutoplayBot::AimPoint(const Enemy& enemy) {
    const platform::Transform& t = enemy.SceneObject().Transform();
    if (const auto* capsule = enemy.SceneObject().GetComponent<platform::CapsuleCollider>())
        return t.TransformPoint(capsule->center);
    return t.Position() + platform::Vector3(0.0f, 1.0f, 0.0f);
}

bool AutoplayBot::Visible(const platform::Camera& camera, const Enemy& enemy) const {
    const platform::Vector3 eye = camera.SceneObject().Transform().Position();
    const platform::Vector3 aim = AimPoint(enemy);
    const platform::Vector3 d = aim - eye;
    const float distance = glm::length(d);
    if (distance < 1e-4f) return true;
    platform::RaycastHit hit;
    // Solid scenery between the eye and the enemy hides it; other enemies do not.
    if (platform::Physics::Raycast(eye, d / distance, hit, distance, platform::Physics::allLayers,
                                   platform::TriggerQuery::Ignore))
        return false;
    return camera.WorldToScreenPoint(aim).z > 0.0f;
}

Enemy* AutoplayBot::ChooseTarget(const platform::Camera& camera) {
    const platform::Vector3 eye = camera.SceneObject().Transform().Position();
    Enemy* current = _target.Get();
    const bool currentAlive = Alive(current);
    const bool keep = currentAlive && Visible(camera, *current);
    const float currentDistance = keep ? glm::length(AimPoint(*current) - eye) : 0.0f;
    // A visible enemy replaces the current one only when it is this close or closer, so the
    // sight lines of the ones beyond decide nothing.
    const float switchWithin = currentDistance * 0.6f;

    // Nearest first (pool order among equals), and only as many sight lines as it takes to
    // find the nearest visible one: a horde holds hundreds of enemies, most of them behind
    // the front.
    PooledComponents<Enemy>(EnemyDirector::ENEMY_POOL_NAME, _scratch);
    _byDistance.clear();
    for (std::size_t i = 0; i < _scratch.size(); ++i)
        if (Alive(_scratch[i])) _byDistance.push_back({glm::length(AimPoint(*_scratch[i]) - eye), i});
    std::sort(_byDistance.begin(), _byDistance.end());
    Enemy* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& [distance, index] : _byDistance) {
        if (keep && distance > switchWithin) break;
        // The current enemy's sight line was looked at above.
        if ((currentAlive && _scratch[index] == current) ? keep : Visible(camera, *_scratch[index])) {
            best = _scratch[index];
            bestDistance = distance;
            break;
        }
    }
    // With none in sight, the nearest of the hidden ones.
    Enemy* hidden = _byDistance.empty() ? nullptr : _scratch[_byDistance.front().second];
    // Stay on the current enemy unless another one comes clearly closer.
    if (keep && (best == nullptr || bestDistance > switchWithin)) return current;
    return best != nullptr ? best : hidden;
}

int AutoplayBot::TemplateIndexFor(GameManager& manager) const {
    return std::max(manager.NextLevelIndex(), 0);
}

// ---- counting --------------------------------------------------------------------------

void AutoplayBot::AfterPhysicsStep() {
    if (!_counting) return;
    CountShots();
    CountHits();
}

void AutoplayBot::CountShots() {
    // A projectile goes back to its pool in a late frame at the earliest, so every launch is
    // active after the step that fired it; the set is trimmed after every frame.
    platform::Pool* pool = platform::Pool::Find(PROJECTILE_POOL_NAME);
    if (pool == nullptr) return;
    for (platform::Transform* child : pool->SceneObject().Transform().Children()) {
        const platform::SceneObject& o = child->SceneObject();
        if (!o.ActiveInHierarchy() || o.GetComponent<Projectile>() == nullptr) continue;
        const bool known =
            std::any_of(_flying.begin(), _flying.end(),
                        [&o](const platform::Ref<platform::SceneObject>& f) { return f.Get() == &o; });
        if (!known) {
            _flying.emplace_back(const_cast<platform::SceneObject*>(&o));
            ++_current.shots;
        }
    }
}

void AutoplayBot::CountHits() {
    PooledComponents<Enemy>(EnemyDirector::ENEMY_POOL_NAME, _scratch);
    int alive = 0;
    for (Enemy* e : _scratch) {
        Seen& seen = _enemies[e];
        if (!e->SceneObject().ActiveInHierarchy()) {
            seen.active = false;
            continue;
        }
        ++alive;
        if (!seen.active) {
            // Freshly spawned: every hit it has taken is new.
            seen.hitsTaken = 0;
            seen.active = true;
        }
        const std::int32_t taken = e->HitsTaken();
        if (taken > seen.hitsTaken) _current.hits += taken - seen.hitsTaken;
        seen.hitsTaken = taken;
    }
    _current.peakAlive = std::max(_current.peakAlive, alive);
}

void AutoplayBot::ForgetInactive() {
    std::erase_if(
        _flying, [](const platform::Ref<platform::SceneObject>& f) { return !f || !f->ActiveInHierarchy(); });
}
