#pragma once
// The game's enemy. The director spawns it from the "Enemy" pool and sends it walking to a
// point in front of the player (MoveTo); it stops on arrival, and its hit-event emitter
// attacks the player whenever the player is in range.
//
// Every trigger contact costs one hit point and swells it: the bloat (animator "Walk" and
// blend shapes 0 and 1) and the model's scale head for 1 - hp/hitpoints of the way to full
// and to `endScale`, with a short springy tween. From its first hit on a health bar from
// the "Healthbar" pool follows it. The first physics step that sees no hit points left
// marks it dead; the next late frame leaves the burst effect from the "Particle" pool,
// despawns it (its level target then counts down) and sends the death haptic pulse.
// A re-used enemy starts fresh in its spawned hook. Most growers have nothing to do in most
// frames: the frame hook is off while no tween plays, the late frame from a spawn until the
// first hit or the death.
//
// Crowding: the agent's radius grows with the model's target scale, so grown growers keep
// as far apart as their bodies are wide. Far from the player in a large crowd (NavWorld's
// slower rate tiers) a grower keeps apart by separation alone, without avoidance. The burst
// takes the body's colour and is `_burstScale` times the effect's authored size (bigger kinds
// pop bigger).
#include <cstdint>
#include <memory>

#include "game/Enemy.h"
#include "game/EnemyData.h"
#include "game/Healthbar.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/pool/Pool.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/targeting/HitEventEmitter.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class Grower final : public Enemy {
public:
    static constexpr const char* HEALTHBAR_POOL_NAME = "Healthbar";
    static constexpr const char* PARTICLE_POOL_NAME = "Particle";

    static void Reflect(platform::Fields<Grower>& f);

    // Sets the agent's destination; leaves its stopped flag as it is.
    void MoveTo(const platform::Vector3& destination) override;
    // Full hit points less those left (more than full once contacts outlast them).
    std::int32_t HitsTaken() const override;
    // Marked dead, or out of hit points and waiting for the physics step that marks it.
    bool IsBeaten() const override;
    // Bloat b: animator "Walk" = b; blend shape 0 fills over the first half (0..100), blend
    // shape 1 over the second half (above 100 once b passes 1).
    void SetBloat(float bloat);

    void OnSpawned(platform::Pool& pool) override;

    // The enemy's numbers (loaded from `_enemyData` on first use), or nullptr.
    const std::shared_ptr<EnemyData>& Data() const;
    void SetData(std::shared_ptr<EnemyData> data);

    std::int32_t HitPoints() const { return _hitPoints; }
    bool IsDead() const { return _isDead; }
    Healthbar* HealthBar() const { return _healthBar.Get(); }
    float CurrentScale() const { return _currentScale; }
    float NextScale() const { return _nextScale; }
    float CurrentBloat() const { return _currentBloat; }
    float NextBloat() const { return _nextBloat; }
    float TweenTimer() const { return _tweenTimer; }
    float BurstScale() const { return _burstScale; }
    // The agent's radius at scale 1 (as authored).
    float BaseAgentRadius() const { return _baseAgentRadius; }
    // The pool shared by every enemy's health bar, or nullptr.
    static platform::Pool* HpPool() { return _hpPool.Get(); }

private:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnTriggerContact(platform::Collider& other) override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override;
    void OnEndReach();
    void FitAgentRadius(float scale);

    // Hit points of a fresh enemy, never below 1 (a fraction over it must stay finite).
    std::int32_t MaxHitPoints() const;

    platform::AssetRef<EnemyData> _enemyData;
    platform::Ref<platform::SceneObject> _target;
    platform::Ref<platform::HitEventEmitter> _fireController;
    platform::Ref<platform::NavMeshAgent> _path;
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::SkinnedMeshRenderer> _renderer;
    platform::TemplateRef _healthbarTemplate;
    platform::Vector3 _hpOffset{0, 0, 0};
    platform::Ref<Healthbar> _healthBar;
    float _currentBloat = 0.0f;
    float _nextBloat = 0.0f;
    std::int32_t _hitPoints = 0;
    bool _isDead = false;
    platform::TemplateRef _endVfx;
    float _currentScale = 1.0f;
    float _nextScale = 1.0f;
    float _tweenDuration = 0.075f;
    float _tweenTimer = 2.0f;
    float _tweenPunch = 0.35f;
    float _burstScale = 1.0f;
    float _baseAgentRadius = -1.0f;  // taken from the agent on creation
    platform::Ref<platform::Pool> _myPool;
    static inline platform::Ref<platform::Pool> _hpPool;

    mutable std::shared_ptr<EnemyData> _data;
};
