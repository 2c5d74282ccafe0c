#include "game/ProjectileClock.h"

#include "game/Projectile.h"
#include "platform/core/Time.h"

ProjectileClock::ProjectileClock(platform::Engine& engine) : _engine(engine) {
    _hookToken = engine.FrameHooks().physicsStepStart.Join([this] { Step(); });
}

ProjectileClock::~ProjectileClock() {
    _engine.FrameHooks().physicsStepStart.Leave(_hookToken);
    // Normally empty: scenes (and their projectiles) go before the services.
    for (const Entry& e : _entries) e.projectile->_clock = nullptr;
}

void ProjectileClock::Join(Projectile& p, float lifeTime) {
    p._clock = this;
    p._clockIndex = _entries.size();
    _entries.push_back({&p, lifeTime});
}

float ProjectileClock::Leave(Projectile& p) {
    const std::size_t i = p._clockIndex;
    const float left = _entries[i].lifeTime;
    _entries[i] = _entries.back();
    _entries[i].projectile->_clockIndex = i;
    _entries.pop_back();
    p._clock = nullptr;
    return left;
}

float ProjectileClock::LifeTime(const Projectile& p) const { return _entries[p._clockIndex].lifeTime; }

void ProjectileClock::SetLifeTime(const Projectile& p, float lifeTime) {
    _entries[p._clockIndex].lifeTime = lifeTime;
}

void ProjectileClock::Step() {
    // The same subtraction, in the same single precision, as a per-step countdown on each
    // projectile: when a shot dies (and so whether it died of age or of a hit) is unchanged.
    // Marking one dead calls nothing that joins or leaves, so the list holds still.
    const float dt = platform::Time::fixedDeltaTime;
    for (Entry& e : _entries) {
        e.lifeTime -= dt;
        if (e.lifeTime <= 0.0f && !e.projectile->_isDead) e.projectile->SetDead(true);
    }
}
