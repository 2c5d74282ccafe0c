/*
 * A pooled enemy that swells with each hit and bursts when its hit points run out. OnSpawned
 * resets it for a new life; a trigger contact takes one hit point and sets the scale and bloat
 * that OnFrame tweens towards. Death takes two steps: the physics step marks the grower dead, and
 * the next late frame spawns the burst and sends the grower back to its pool. A spawn switches the
 * frame and late-frame hooks off, so code that gives either of them work must also call
 * SetHooksWanted.
 */
#include "game/Grower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameAudio.h"
#include "game/Haptic.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavWorld.h"

GROWER_REGISTER_TYPE(Grower)

void Grower::Reflect(platform::Fields<Grower>& f) {
    f.Field("_enemyData", &Grower::_enemyData);
    f.Field("_target", &Grower::_target);
    f.Field("_fireController", &Grower::_fireController);
    f.Field("_path", &Grower::_path);
    f.Field("_animator", &Grower::_animator);
    f.Field("_renderer", &Grower::_renderer);
    f.Field("_healthbarTemplate", &Grower::_healthbarTemplate);
    f.Field("_hpOffset", &Grower::_hpOffset);
    f.Field("_endVfx", &Grower::_endVfx);
    f.Field("_tweenPunch", &Grower::_tweenPunch);
    f.Field("_burstScale", &Grower::_burstScale);
}

namespace {
const std::string WALK_PARAMETER = "Walk";
const std::string OFFSET_PARAMETER = "Offset";
}  // namespace

void Grower::OnCreate() {
    // After a scene reload the old pool is gone and the new scene's one is looked up.
    if (!_hpPool) _hpPool = platform::Pool::Find(HEALTHBAR_POOL_NAME);
    if (platform::NavMeshAgent* agent = _path.Get()) {
        // Kept from before any swelling, so FitAgentRadius scales the original radius each time
        // rather than compounding.
        _baseAgentRadius = agent->Radius();
        // Far out in a large crowd (the horde's back, a stress test) separation keeps growers
        // apart; avoidance there would be the crowd's costliest work for no one to see.
        agent->SetFarAvoidance(false);
    }
    SetHooksWanted(FrameHook, _tweenTimer < 1.0f);
}

void Grower::SetData(std::shared_ptr<EnemyData> data) {
    // Leaves _hitPoints as they are; OnSpawned fills them up to the new maximum.
    _data = std::move(data);
    SetHooksWanted(LateFrameHook, true);  // other hit points: the bar may show
}

void Grower::FitAgentRadius(float scale) {
    // The crowd keeps agents apart by their radii; a swollen body needs the room it fills.
    platform::NavMeshAgent* agent = _path.Get();
    if (agent == nullptr || _baseAgentRadius <= 0.0f) return;
    // A scale below 1 does not shrink the agent, and the navigation world's limit caps it. A base
    // of 0.5 at scale 1.8 gives 0.9 if the limit allows.
    const float radius =
        std::min(_baseAgentRadius * std::max(scale, 1.0f), platform::NavWorld::maxAgentRadius);
    if (radius != agent->Radius()) agent->SetRadius(radius);
}

const std::shared_ptr<EnemyData>& Grower::Data() const {
    // Data given through SetData wins; otherwise the reference is resolved on first use, and tried
    // again on later calls while it yields null.
    if (!_data && _enemyData.IsSet()) _data = _enemyData.Get();
    return _data;
}

std::int32_t Grower::MaxHitPoints() const {
    const std::shared_ptr<EnemyData>& data = Data();
    // At least 1, so the divisions by the maximum in OnTriggerContact and OnLateFrame cannot be by
    // zero.
    return data ? std::max<std::int32_t>(data->hitpoints, 1) : 1;
}

std::int32_t Grower::HitsTaken() const { return MaxHitPoints() - _hitPoints; }

// True from the last hit on, before the physics step has set _isDead.
bool Grower::IsBeaten() const { return _isDead || _hitPoints <= 0; }

void Grower::MoveTo(const platform::Vector3& destination) {
    if (platform::NavMeshAgent* agent = _path.Get()) agent->SetDestination(destination);
}

void Grower::SetBloat(float bloat) {
    if (platform::Animator* animator = _animator.Get()) animator->SetFloat(WALK_PARAMETER, bloat);
    platform::SkinnedMeshRenderer* renderer = _renderer.Get();
    if (renderer == nullptr) return;
    // Shape 0 fills over the first half and shape 1 over the second: 0.25 gives 50 and 0, 0.75
    // gives 100 and 50.
    if (bloat > 0.5f) {
        renderer->SetBlendShapeWeight(0, 100.0f);
        renderer->SetBlendShapeWeight(1, ((bloat - 0.5f) * 100.0f) * 2.0f);
    } else {
        renderer->SetBlendShapeWeight(0, (bloat * 100.0f) * 2.0f);
        renderer->SetBlendShapeWeight(1, 0.0f);
    }
}

void Grower::OnSpawned(platform::Pool& pool) {
    _myPool = &pool;
    _isDead = false;
    if (platform::SceneObject* target = _target.Get()) target->Transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    _currentScale = 1.0f;
    _nextScale = 1.0f;
    // A value of 1 or more means that no tween is running.
    _tweenTimer = 2.0f;
    const std::shared_ptr<EnemyData>& data = Data();
    if (!data)
        platform::Log::Error("No enemy data on " + SceneObject().name + "!");
    else if (data->hitpoints < 1)
        platform::Log::Error("Enemy hit points below 1 on " + SceneObject().name + ": counted as 1");
    _hitPoints = MaxHitPoints();
    if (platform::HitEventEmitter* emitter = _fireController.Get())
        if (data) emitter->SetFireInterval(data->attackInterval);
    if (platform::NavMeshAgent* agent = _path.Get()) agent->SetStopped(false);
    // The last life may have left the agent with a swollen radius.
    FitAgentRadius(1.0f);
    _currentBloat = 0.0f;
    _nextBloat = 0.0f;
    if (platform::Animator* animator = _animator.Get())
        animator->SetFloat(OFFSET_PARAMETER, platform::Random::Range(0.0f, 1.0f));
    SetBloat(0.0f);
    // Unhurt and alive, no tween: nothing to do in a frame until the first hit.
    SetHooksWanted(FrameHook | LateFrameHook, false);
    SetSwitchesObjectInSteps(false);
}

void Grower::OnTriggerContact(platform::Collider& other) {
    const std::int32_t max = MaxHitPoints();
    _hitPoints = _hitPoints - 1;
    // With 4 hit points, the first hit leaves 3 and k is 0.25; an end scale of 1.8 then gives a
    // next scale of 1.2.
    const float k = 1.0f - static_cast<float>(_hitPoints) / static_cast<float>(max);
    _nextBloat = k;
    const std::shared_ptr<EnemyData>& data = Data();
    const float endScale = data ? data->endScale : 1.0f;
    _nextScale = 1.0f + (endScale - 1.0f) * std::clamp(k, 0.0f, 1.0f);
    // The radius takes its new size at once, ahead of the visible swelling.
    FitAgentRadius(_nextScale);
    ReportHit();
    // The tween restarts from where the last finished one ended.
    _tweenTimer = 0.0f;
    Haptic::OnHit();
    GameAudio::OnGrowerHit(k, Transform().Position());
    SetHooksWanted(FrameHook | LateFrameHook, true);
}

void Grower::OnFrame() {
    if (_tweenTimer >= 1.0f) return;
    _tweenTimer = _tweenTimer + platform::Time::DeltaTime() / _tweenDuration;
    float scale = 0.0f;
    float bloat = 0.0f;
    if (_tweenTimer >= 1.0f) {
        SetHooksWanted(FrameHook, false);  // until the next hit
        // The last step lands exactly on the target, without the punch, and stores it as the start
        // of the next tween.
        _currentScale = _nextScale;
        _currentBloat = _nextBloat;
        scale = _nextScale;
        bloat = _nextBloat;
    } else {
        const float t = std::clamp(_tweenTimer, 0.0f, 1.0f);
        // The punch is a sine bump, zero at both ends and highest halfway. Going from 1.0 to 1.2
        // with a punch of 0.2, the midpoint is 1.1 * 1.2 = 1.32.
        scale = (_currentScale + t * (_nextScale - _currentScale)) *
                (std::sin(_tweenTimer * platform::math::pi) * _tweenPunch + 1.0f);
        bloat = _currentBloat + t * (_nextBloat - _currentBloat);
    }
    if (platform::SceneObject* target = _target.Get())
        target->Transform().SetLocalScale({scale, scale, scale});
    SetBloat(bloat);
}

void Grower::OnPhysicsStep() {
    // Several hits past zero still give one death, since _isDead stays set until the next spawn.
    if (_hitPoints <= 0 && !_isDead) {
        _isDead = true;
        SetHooksWanted(LateFrameHook, true);
        SetSwitchesObjectInSteps(true);  // the next late frame sends it back
    }
    if (platform::NavMeshAgent* agent = _path.Get())
        if (agent->ReachedDestination() && !agent->IsStopped()) agent->SetStopped(true);
}

void Grower::OnLateFrame() {
    const std::int32_t max = MaxHitPoints();
    if (_hitPoints < max && _healthbarTemplate.IsSet() && !_isDead) {
        // A bar is taken from the pool once the grower is damaged and then kept. If the pool is
        // missing or spawns nothing, the next late frame tries again.
        if (!_healthBar) {
            // A pool made after this enemy's creation is still found.
            if (!_hpPool) _hpPool = platform::Pool::Find(HEALTHBAR_POOL_NAME);
            if (platform::Pool* pool = _hpPool.Get())
                if (platform::SceneObject* bar = pool->Spawn(_healthbarTemplate))
                    _healthBar = bar->GetComponent<Healthbar>();
        }
        if (Healthbar* bar = _healthBar.Get()) {
            bar->Health(static_cast<float>(_hitPoints) / static_cast<float>(max));
            bar->SceneObject().Transform().SetPosition(Transform().Position() + _hpOffset);
        }
    }
    if (_isDead) OnEndReach();
}

void Grower::OnEndReach() {
    platform::Pool* particles = platform::Pool::Find(PARTICLE_POOL_NAME);
    if (particles != nullptr && particles->IsAlive() && _endVfx.IsSet()) {
        platform::SceneObject* vfx =
            particles->Spawn(_endVfx, Transform().Position() + platform::Vector3{0.0f, 0.5f, 0.0f},
                             platform::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        // Pooled bursts are shared by every kind, so each pop sets its own colour and size.
        if (platform::ParticleBurst* burst =
                vfx != nullptr ? vfx->GetComponent<platform::ParticleBurst>() : nullptr) {
            if (const platform::SkinnedMeshRenderer* body = _renderer.Get()) burst->color = body->color;
            burst->scale = _burstScale;
        }
    }
    if (platform::Pool* pool = _myPool.Get())
        pool->Despawn(SceneObject());
    else
        SceneObject().SetActive(false);  // not pooled: it still leaves the field
    Haptic::OnEnemyDeath();
    const std::shared_ptr<EnemyData>& data = Data();
    GameAudio::OnGrowerBurst(data ? data->endScale : 1.0f, Transform().Position());
}

// Hands the bar back whenever the grower is disabled. The Ref must be dropped too: the pool may
// give the same bar to another grower, and this one would go on moving it.
void Grower::OnDisable() {
    if (Healthbar* bar = _healthBar.Get()) {
        if (platform::Pool* pool = _hpPool.Get())
            pool->Despawn(bar->SceneObject());
        else
            bar->SceneObject().SetActive(false);
    }
    _healthBar.Reset();
}
