#pragma once
// The player's character: stands at the level's placement, turns its gun by dragging, fires
// pooled projectiles at what lies under the screen centre while the trigger is held, and
// takes damage from the enemies' hits.
//
// Input arrives through the shared "Player" map (Aim: the drag in pixels since the last
// input update; Shoot: 1 while pressed, 0 once released). Aim offsets are clamped to the
// authored limits on every drag, so dragging back moves off a limit at once. Firing runs in
// the physics step with a single-precision cooldown timer. Every "Dmg" entry of a hit lowers
// the hit points by its value rounded half to even and reports the fraction through
// onHealthChanged; every late frame at 0 hit points or below raises onDeath.
//
// One shot fires `_gunPellets` projectiles spread evenly over `_gunSpread` degrees of yaw
// around the aim direction (1 and 0 by default: a single projectile at the aim point). A
// level may hand the player a gun of its own (UseGun). The player's position is the focus
// of the crowd's cost control (NavWorld::SetFocus), set again whenever the player moves.
#include <cstdint>
#include <vector>

#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/input/InputAction.h"
#include "platform/pool/Pool.h"
#include "platform/render/Animator.h"
#include "platform/targeting/HitTarget.h"

class GunData;

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class InputActions;

class Player final : public platform::Component {
public:
    static constexpr const char* DAMAGE_KEY = "Dmg";
    using CallbackContext = platform::InputAction::CallbackContext;

    static void Reflect(platform::Fields<Player>& f);

    // Raised every late frame while the hit points are 0 or below.
    platform::Notification<> onDeath;
    // Raised after each damage step with hit points / full hit points.
    platform::Notification<float> onHealthChanged;

    // Takes the placement's world pose (when there is one) and restarts aiming from the
    // gun's world angles after that turn.
    void InitPlacement(platform::SceneObject* placement);
    // Fires with this gun from now on: its cooldown, projectile speed, pellets and spread,
    // and its projectile template when it names one.
    void UseGun(const GunData& gun);
    // Level start: the "Player" map goes on (and "Game" off).
    void OnGameStart();
    // Level end: the trigger is released and the gun animation stops.
    void OnGameEnd();
    void OnShoot(const CallbackContext& context);
    void OnAim(const CallbackContext& context);
    void OnHit(const std::vector<platform::EventInfo>& eventInfoList, const platform::HitRecord& target);

    int HitPoints() const { return _hitPoints; }
    int MaxHitpoints() const { return _maxHitpoints; }
    platform::Vector2 GunRotationAngle() const { return _gunRotationAngle; }
    platform::Vector2 GunStartRotation() const { return _gunStartRotation; }
    bool GunTriggerOn() const { return _gunTriggerOn; }
    float GunTimer() const { return _gunTimer; }
    float InputScale() const { return _inputScale; }
    float GunCooldown() const { return _gunCooldown; }
    int GunPellets() const { return _gunPellets; }
    float GunSpread() const { return _gunSpread; }
    float ProjectileSpeed() const { return _projectileSpeed; }
    const platform::TemplateRef& ProjectileTemplate() const { return _projectileTemplate; }
    // Projectiles this player has launched since its creation.
    std::int64_t ShotsFired() const { return _shotsFired; }

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFireGun();
    void FocusCrowd();

    platform::Ref<platform::SceneObject> _gun;
    platform::Vector2 _gunLimitX{0.0f, 0.0f};
    platform::Vector2 _gunLimitY{0.0f, 0.0f};
    platform::TemplateRef _projectileTemplate;
    float _inputRange = 50.0f;
    float _inputScale = 1.0f;
    platform::Vector2 _gunStartRotation{0.0f, 0.0f};
    platform::Vector2 _gunRotationAngle{0.0f, 0.0f};
    bool _gunTriggerOn = false;
    float _projectileSpeed = 20.0f;
    std::int32_t _maxHitpoints = 100;
    std::int32_t _hitPoints = 0;
    float _gunCooldown = 0.1f;
    float _gunTimer = 0.0f;
    std::int32_t _gunPellets = 1;
    float _gunSpread = 0.0f;
    platform::Ref<platform::SceneObject> _gunProjectileSpawnTransform;
    platform::LayerMask _aimLayer;
    platform::Ref<platform::HitTarget> _targetable;
    platform::Ref<platform::Animator> _gunAnimator;
    platform::Ref<platform::Pool> _projectilePool;
    std::int64_t _shotsFired = 0;
    // The transform version last given to the crowd as its focus (0: never).
    std::uint64_t _focusVersion = 0;

    // What this player joined, so that it can leave again.
    InputActions* _joinedActions = nullptr;
    platform::Notification<const CallbackContext&>::Token _aimToken = 0;
    platform::Notification<const CallbackContext&>::Token _shootToken = 0;
    platform::Ref<platform::HitTarget> _joinedTarget;
    platform::Notification<const std::vector<platform::EventInfo>&, const platform::HitRecord&>::Token
        _hitToken = 0;
};
