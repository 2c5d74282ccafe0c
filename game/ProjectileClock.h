#pragma once
// The life times of the flying projectiles of one engine (an EngineService), counted down in
// one pass over a packed list at the start of each physics step, in place of a call on every
// projectile in every step: a volley is thousands of them, and the call waited for each one's
// memory only to subtract a constant.
//
// A projectile counts while it is live and past its first frame (Projectile joins and leaves);
// each step takes Time::fixedDeltaTime off its life time, and the first step that leaves it at
// or below zero marks it dead. Steps count as they would have in the projectile's own
// physics step: one that becomes live during a step starts counting with the next. Nothing
// here fails; a projectile leaves before it goes away.
#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

class Projectile;

class ProjectileClock final : public platform::EngineService {
public:
    explicit ProjectileClock(platform::Engine& engine);
    ~ProjectileClock() override;
    ProjectileClock(const ProjectileClock&) = delete;
    ProjectileClock& operator=(const ProjectileClock&) = delete;

    // Starts counting p down from lifeTime; p must not be counting already.
    void Join(Projectile& p, float lifeTime);
    // Stops counting p and answers the life time it had left.
    float Leave(Projectile& p);
    // The life time left of a counting projectile.
    float LifeTime(const Projectile& p) const;
    void SetLifeTime(const Projectile& p, float lifeTime);
    std::size_t Count() const { return _entries.size(); }

private:
    void Step();

    struct Entry {
        Projectile* projectile;
        float lifeTime;
    };
    platform::Engine& _engine;
    platform::Notification<>::Token _hookToken = 0;
    std::vector<Entry> _entries;
};
