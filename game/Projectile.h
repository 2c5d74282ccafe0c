#pragma once
// One of the gun's pooled shots. Each spawn shows one of its looks at random, turned to a
// random orientation; OnFired launches it from a point along a direction. It lives for
// `_startLifeTime` seconds of physics steps or until its first trigger contact; every
// contact leaves a hit effect from the shared "Particle" pool at the projectile's position.
// A dead projectile goes back to the pool that spawned it in the late frame. The life time
// is counted down by the engine's ProjectileClock while the projectile is live.
//
// Piercing: a projectile passes through its first `_pierce` contacts with colliders on
// `_pierceLayers` (enemies, say) and dies at the next contact; anything on other layers
// stops it at once. By default (0) the first contact of any kind stops it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/Pool.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class ProjectileClock;

class Projectile final : public platform::Component {
public:
    ~Projectile() override;
    static void Reflect(platform::Fields<Projectile>& f);

    void OnFired(platform::Vector3 position, platform::Vector3 direction, float speed);
    void OnSpawned(platform::Pool& pool) override;

    bool IsDead() const { return _isDead; }
    float LifeTime() const;
    // Contacts it may still pass through.
    int PiercesLeft() const { return _piercesLeft; }

private:
    friend class ProjectileClock;
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnTriggerContact(platform::Collider& other) override;
    void OnLateFrame() override;
    // Marks the projectile for its pool; nothing in the code calls it, content may.
    void OnDeath() { SetDead(true); }
    // A live shot has nothing to do in the late frame: only a dead one is called there.
    void SetDead(bool dead);

    float _startLifeTime = 1.0f;
    float _lifeTime = 0.0f;  // while not counting; the clock holds it while counting
    bool _isDead = false;
    bool _firstFrameSeen = false;
    ProjectileClock* _clock = nullptr;  // counting this projectile down, or nullptr
    std::size_t _clockIndex = 0;        // its entry in the clock's list, while counting
    platform::TemplateRef _hitVfxParticle;
    platform::Ref<platform::Rigidbody> _rb;
    platform::Ref<platform::Pool> _myPool;
    std::vector<platform::Ref<platform::SceneObject>> _visuals;
    platform::Ref<platform::SceneObject> _visualTransform;
    // The "Particle" pool, shared by every projectile; found again after a scene reload.
    static inline platform::Ref<platform::Pool> _vfxPool;
    // The hit effect's place in the pool that last spawned one (compared by reference, so a
    // pool made after a reload is asked again).
    platform::Ref<platform::Pool> _hitVfxPool;
    int _hitVfxKind = 0;
    std::int32_t _pierce = 0;
    platform::LayerMask _pierceLayers;
    std::int32_t _piercesLeft = 0;
};
