/*
 * Turns input into gun rotation and shots, and incoming hits into lost hit points. The input
 * callbacks only store state: OnAim the clamped angles, OnShoot the trigger. OnFrame applies the
 * angles to the gun, while OnPhysicsStep runs the cooldown and calls OnFireGun, which aims through
 * the screen centre and spawns pooled projectiles. InitPlacement takes the gun's start angles, to
 * which the aim angles are added, so it belongs after any other change to the gun's pose.
 */
#include "game/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameAudio.h"
#include "game/GameManager.h"
#include "game/GunData.h"
#include "game/InputManager.h"
#include "game/Projectile.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Physics.h"

GROWER_REGISTER_TYPE(Player)

void Player::Reflect(platform::Fields<Player>& f) {
    f.Field("_gun", &Player::_gun);
    f.Field("_gunLimitX", &Player::_gunLimitX);
    f.Field("_gunLimitY", &Player::_gunLimitY);
    f.Field("_projectileTemplate", &Player::_projectileTemplate);
    f.Field("_inputRange", &Player::_inputRange);
    f.Field("_projectileSpeed", &Player::_projectileSpeed);
    f.Field("_maxHitpoints", &Player::_maxHitpoints);
    f.Field("_gunCooldown", &Player::_gunCooldown);
    f.Field("_gunPellets", &Player::_gunPellets);
    f.Field("_gunSpread", &Player::_gunSpread);
    f.Field("_gunProjectileSpawnTransform", &Player::_gunProjectileSpawnTransform);
    f.Field("_aimLayer", &Player::_aimLayer);
    f.Field("_targetable", &Player::_targetable);
    f.Field("_gunAnimator", &Player::_gunAnimator);
}

namespace {

// The aim ray searches this far for a surface; if it finds none, the target is the point at
// MISS_DISTANCE along the same ray.
constexpr float AIM_DISTANCE = 100.0f;
constexpr float MISS_DISTANCE = 1000.0f;

// The 32-bit integer nearest to v, ties to even; values outside the range saturate and a
// value that is not a number gives 0.
std::int32_t RoundHalfEven(float v) {
    if (std::isnan(v)) return 0;
    const float r = std::nearbyint(v);  // the default rounding mode rounds ties to even
    // 2147483648 is one more than the largest result, and that largest value has no exact float,
    // hence >= here. The lower bound is itself a valid result, hence the strict < below.
    if (r >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (r < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::int32_t SaturatingSubtract(std::int32_t a, std::int32_t b) {
    // Widened to 64 bits first, because overflow in a 32-bit signed subtraction is undefined.
    const std::int64_t r = static_cast<std::int64_t>(a) - b;
    if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

float Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

void Player::OnCreate() {
    const int width = platform::Screen::Width();
    // Turns pixels into fractions of the screen width. OnAim uses it for both axes, so equal drags
    // across and up turn the gun by equal angles. The width is sampled once, here.
    _inputScale = width > 0 ? 1.0f / static_cast<float>(width) : 1.0f;
    _hitPoints = _maxHitpoints;
    if (_gunAnimator) _gunAnimator->SetEnabled(false);
    if (_targetable) {
        platform::Ref<Player> self(this);
        // Remembers which target was joined, so that OnDestroy leaves that one whatever
        // _targetable refers to by then.
        _joinedTarget = _targetable;
        _hitToken = _targetable->onHit.Join(
            [self](const std::vector<platform::EventInfo>& events, const platform::HitRecord& record) {
                if (self) self->OnHit(events, record);
            });
    }
}

void Player::OnFirstFrame() {
    _projectilePool = platform::Pool::Find("Projectile");
    platform::Ref<Player> self(this);
    if (InputManager::inputActions != nullptr && InputManager::inputActions->asset() != nullptr) {
        _joinedActions = InputManager::inputActions.get();
        _aimToken = _joinedActions->Player().Aim().performed.Join([self](const CallbackContext& c) {
            if (self) self->OnAim(c);
        });
        _shootToken = _joinedActions->Player().Shoot().performed.Join([self](const CallbackContext& c) {
            if (self) self->OnShoot(c);
        });
    }
    if (GameManager* manager = GameManager::Instance) {
        manager->OnLevelStartAction.Join([self] {
            if (self) self->OnGameStart();
        });
        manager->OnLevelWinAction.Join([self] {
            if (self) self->OnGameEnd();
        });
        manager->OnLevelFailAction.Join([self] {
            if (self) self->OnGameEnd();
        });
    }
}

void Player::OnDisable() {
    // Left once; a later enable does not join again. A set that has been replaced since
    // took its callbacks with it.
    if (_joinedActions != nullptr && _joinedActions == InputManager::inputActions.get() &&
        _joinedActions->asset() != nullptr) {
        // Reached only when the remembered pointer equals the current set, so a pointer to a
        // replaced set is compared but never followed.
        _joinedActions->Player().Aim().performed.Leave(_aimToken);
        _joinedActions->Player().Shoot().performed.Leave(_shootToken);
    }
    _joinedActions = nullptr;
    _aimToken = _shootToken = 0;
}

void Player::OnDestroy() {
    if (_joinedTarget) _joinedTarget->onHit.Leave(_hitToken);
    _joinedTarget.Reset();
    // The next scene's player sets its own focus; until then nobody is near or far.
    if (_focusVersion != 0 && platform::Engine::HasCurrent())
        if (auto* nav = platform::Engine::Current().FindService<platform::NavWorld>()) nav->ClearFocus();
}

void Player::FocusCrowd() {
    const std::uint64_t version = Transform().Version();
    // An unmoved player costs one comparison per frame. OnDestroy reads a _focusVersion of 0 as no
    // focus set.
    if (version == _focusVersion) return;
    _focusVersion = version;
    platform::Engine::Current().Service<platform::NavWorld>().SetFocus(Transform().Position());
}

// Overwrites the authored gun values. A gun without a projectile template keeps the present one,
// and a cooldown already running is not restarted.
void Player::UseGun(const GunData& gun) {
    _gunCooldown = gun.cooldown;
    _projectileSpeed = gun.projectileSpeed;
    _gunPellets = gun.pellets;
    _gunSpread = gun.spread;
    if (gun.projectileTemplate.IsSet()) _projectileTemplate = gun.projectileTemplate;
}

void Player::InitPlacement(platform::SceneObject* placement) {
    if (placement != nullptr)
        Transform().SetPositionAndRotation(placement->Transform().Position(),
                                           placement->Transform().Rotation());
    // Read after the move, so that a gun parented to the player gives its angles in the new pose.
    // Without a placement the player stays put, but the gun's present pitch and yaw still become
    // the new zero for aiming.
    if (_gun) {
        const platform::Vector3 angles = _gun->Transform().EulerAngles();
        _gunStartRotation = {angles.x, angles.y};
    }
    _gunRotationAngle = {0.0f, 0.0f};
}

void Player::OnGameStart() {
    if (InputManager::inputActions != nullptr && InputManager::inputActions->asset() != nullptr)
        InputManager::EnableActionMap(InputManager::inputActions->Player().Get());
}

void Player::OnGameEnd() {
    // Firing follows this flag and not the input events, so a trigger held at the end of the level
    // would otherwise go on shooting.
    _gunTriggerOn = false;
    if (_gunAnimator) _gunAnimator->SetEnabled(false);
}

void Player::OnAim(const CallbackContext& context) {
    const platform::Vector2 delta = context.ReadValue<platform::Vector2>();
    // With a screen 1000 pixels wide and an _inputRange of 90, a drag of 100 pixels turns the gun
    // by 9 degrees.
    const float dx = (delta.x * _inputScale) * _inputRange;
    const float dy = (delta.y * _inputScale) * _inputRange;
    // The limits apply to the offset from the start angles, not to the world angle. Since the
    // clamped value is what is stored, a drag beyond a limit leaves no surplus, and dragging back
    // takes effect at once.
    _gunRotationAngle.x = Clamp(_gunRotationAngle.x - dy, _gunLimitX.x, _gunLimitX.y);
    _gunRotationAngle.y = Clamp(_gunRotationAngle.y + dx, _gunLimitY.x, _gunLimitY.y);
}

void Player::OnShoot(const CallbackContext& context) {
    const float v = context.ReadValue<float>();
    // Ties round to even, so 0.5 gives 0 and leaves the trigger off while 0.6 turns it on. It
    // stays on until a later callback brings a value that rounds to 0 or the level ends.
    _gunTriggerOn = RoundHalfEven(v) != 0;
    if (_gunAnimator) _gunAnimator->SetEnabled(_gunTriggerOn);
}

void Player::OnFrame() {
    // Comes before the gun check, so a player without a gun still moves the crowd's focus.
    FocusCrowd();
    if (!_gun) return;
    // Built from the start angles each frame instead of turning the current rotation further, so
    // rounding errors do not add up.
    const float pitch = (_gunStartRotation.x + _gunRotationAngle.x) * platform::math::degToRad;
    const float yaw = (_gunStartRotation.y + _gunRotationAngle.y) * platform::math::degToRad;
    // Roll 0: a pitch about X followed by a yaw about the world's vertical axis.
    const platform::Quaternion rotation =
        glm::angleAxis(yaw, platform::math::up) * glm::angleAxis(pitch, platform::math::right);
    _gun->Transform().SetRotation(rotation);
}

void Player::OnPhysicsStep() {
    // The timer also runs with the trigger off, but stops once below 0, so idle time does not save
    // up extra shots.
    if (_gunTimer >= 0.0f) _gunTimer -= platform::Time::fixedDeltaTime;
    if (_gunTriggerOn && _gunTimer <= 0.0f) {
        // Set, not added, so the interval is a whole number of steps: a cooldown of 0.05 with
        // steps of 0.02 goes 0.03, 0.01, -0.01 and fires on every third step. A volley that fails
        // to spawn uses up the cooldown too.
        _gunTimer = _gunCooldown;
        OnFireGun();
    }
}

void Player::OnFireGun() {
    if (!_projectilePool) return;
    const platform::Vector3 muzzle = _gunProjectileSpawnTransform
                                         ? _gunProjectileSpawnTransform->Transform().Position()
                                         : Transform().Position();

    // Aiming takes two stages: the camera's ray finds the point under the screen centre, then the
    // shot is directed from the muzzle to that point. The muzzle sits beside the camera's line, so
    // reusing the ray's direction would miss the point aimed at.
    platform::Ray ray;
    if (platform::Camera* camera = platform::Camera::Main()) {
        const platform::Vector3 centre(static_cast<float>(platform::Screen::Width()) * 0.5f,
                                       static_cast<float>(platform::Screen::Height()) * 0.5f, 0.0f);
        ray = camera->ScreenPointToRay(centre);
    } else {
        // Without a camera there is no screen to aim through: shoot along the barrel.
        ray.origin = muzzle;
        ray.direction = _gunProjectileSpawnTransform ? _gunProjectileSpawnTransform->Transform().Forward()
                                                     : Transform().Forward();
    }
    platform::RaycastHit hit;
    const platform::Vector3 target = platform::Physics::Raycast(ray, hit, AIM_DISTANCE, _aimLayer.value)
                                         ? hit.point
                                         : ray.GetPoint(MISS_DISTANCE);
    platform::Vector3 direction = target - muzzle;
    const float length = glm::length(direction);
    // A target practically at the muzzle gives a zero vector instead of a division by almost
    // nothing.
    direction = length > 1e-5f ? direction / length : platform::Vector3(0.0f);

    // The pellets fan out about the vertical axis, evenly from -spread/2 to +spread/2.
    const int pellets = std::max(_gunPellets, 1);
    // Five pellets with a spread of 20 give a step of 5 and yaws of -10, -5, 0, 5 and 10 degrees.
    // A single pellet flies straight and avoids the division by 0.
    const float step = pellets > 1 ? _gunSpread / static_cast<float>(pellets - 1) : 0.0f;
    bool fired = false;
    for (int i = 0; i < pellets; ++i) {
        const float yaw = (pellets > 1 ? -0.5f * _gunSpread + step * static_cast<float>(i) : 0.0f) *
                          platform::math::degToRad;
        const platform::Vector3 pelletDirection =
            yaw == 0.0f ? direction : glm::angleAxis(yaw, platform::math::up) * direction;
        platform::SceneObject* spawned =
            _projectilePool->Spawn(_projectileTemplate, muzzle, platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        if (spawned == nullptr) break;  // logged by the pool; the next pellets would fail alike
        // Counts pellets, not trigger pulls: a volley of five adds 5, and MatchStats bases its
        // accuracy on this number.
        ++_shotsFired;
        fired = true;
        if (auto* projectile = spawned->GetComponent<Projectile>())
            projectile->OnFired(muzzle, pelletDirection, _projectileSpeed);
    }
    // One sound per volley, however many pellets it had, and none if the first spawn failed.
    if (fired) GameAudio::OnShot();
}

void Player::OnHit(const std::vector<platform::EventInfo>& eventInfoList, const platform::HitRecord& target) {
    for (std::size_t i = 0; i < eventInfoList.size(); ++i) {
        const platform::EventInfo& entry = eventInfoList[i];
        if (entry.name != DAMAGE_KEY) continue;
        // Each damage entry is rounded and applied on its own: 6.5 takes 6 hit points. The total
        // may pass below 0, so listeners can receive a negative fraction.
        _hitPoints = SaturatingSubtract(_hitPoints, RoundHalfEven(entry.floatValue));
        if (onHealthChanged.HasListeners())
            onHealthChanged.Raise(static_cast<float>(_hitPoints) / static_cast<float>(_maxHitpoints));
    }
}

void Player::OnLateFrame() {
    // Raised in every late frame while the hit points are at 0 or below, not just once, so
    // listeners must cope with repeats.
    if (_hitPoints <= 0 && onDeath.HasListeners()) onDeath.Raise();
}
