#include "game/Projectile.h"

#include "game/ProjectileClock.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

GROWER_REGISTER_TYPE(Projectile)

void Projectile::Reflect(platform::Fields<Projectile>& f) {
    f.Field("_startLifeTime", &Projectile::_startLifeTime);
    f.Field("_hitVfxParticle", &Projectile::_hitVfxParticle);
    f.Field("_rb", &Projectile::_rb);
    f.Field("_visuals", &Projectile::_visuals);
    f.Field("_visualTransform", &Projectile::_visualTransform);
    f.Field("_pierce", &Projectile::_pierce);
    f.Field("_pierceLayers", &Projectile::_pierceLayers);
    f.Method("OnDeath", &Projectile::OnDeath);
}

void Projectile::SetDead(bool dead) {
    _isDead = dead;
    SetHooksWanted(LateFrameHook, dead);
}

Projectile::~Projectile() {
    if (_clock != nullptr) _clock->Leave(*this);
}

float Projectile::LifeTime() const { return _clock != nullptr ? _clock->LifeTime(*this) : _lifeTime; }

void Projectile::OnCreate() {
    SetDead(_isDead);
    SetSwitchesObjectInSteps(true);  // its only late-frame call sends it back
    if (!_vfxPool) _vfxPool = platform::Pool::Find("Particle");
}

void Projectile::OnSpawned(platform::Pool& pool) {
    _myPool = &pool;
    const int n = static_cast<int>(_visuals.size());
    const int k = platform::Random::Range(0, n);
    for (int i = 0; i < n; ++i)
        if (_visuals[i]) _visuals[i]->SetActive(i == k);
    if (_visualTransform)
        _visualTransform->Transform().SetRotation(
            platform::math::LookRotation(platform::Random::OnUnitSphere(), platform::math::up));
}

void Projectile::OnFired(platform::Vector3 position, platform::Vector3 direction, float speed) {
    Transform().SetPosition(position);
    if (_rb) {
        const float length = glm::length(direction);
        _rb->SetVelocity(length > 1e-5f ? (direction / length) * speed : platform::Vector3(0.0f));
    }
    SetDead(false);
    if (_clock != nullptr)
        _clock->SetLifeTime(*this, _startLifeTime);
    else
        _lifeTime = _startLifeTime;
    _piercesLeft = _pierce;
}

// The life time counts down in the physics steps of a live projectile past its first frame,
// the steps in which the engine would call its own physics step.
void Projectile::OnEnable() {
    if (_firstFrameSeen && _clock == nullptr)
        platform::Engine::Current().Service<ProjectileClock>().Join(*this, _lifeTime);
}

void Projectile::OnFirstFrame() {
    _firstFrameSeen = true;
    OnEnable();
}

void Projectile::OnDisable() {
    if (_clock != nullptr) _lifeTime = _clock->Leave(*this);
}

void Projectile::OnTriggerContact(platform::Collider& other) {
    if (_piercesLeft > 0 && _pierceLayers.Contains(other.SceneObject().layer))
        --_piercesLeft;
    else
        SetDead(true);
    // Without a "Particle" pool the contact leaves no effect; the projectile still dies.
    platform::Pool* vfx = _vfxPool.Get();
    if (vfx == nullptr) return;
    // The effect's place in the pool is looked up once (the paths of thousands of shots are
    // so many waits for memory); it is placed where the shot is, turned as the pool is.
    if (_hitVfxPool.Get() != vfx) {
        _hitVfxKind = vfx->KindOf(_hitVfxParticle);
        _hitVfxPool = vfx;
    }
    vfx->SpawnKind(_hitVfxKind, Transform().Position(), vfx->Transform().Rotation());
}

void Projectile::OnLateFrame() {
    if (_isDead && _myPool) _myPool->Despawn(SceneObject());
}
