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
    std::uint32_t ticket;
    if (_freeTickets.empty()) {
        ticket = static_cast<std::uint32_t>(_at.size());
        _at.push_back(0);
    } else {
        ticket = _freeTickets.back();
        _freeTickets.pop_back();
    }
    _at[ticket] = static_cast<std::uint32_t>(_entries.size());
    p._clock = this;
    p._clockTicket = ticket;
    _entries.push_back({&p, lifeTime, ticket});
}

float ProjectileClock::Leave(Projectile& p) {
    const std::uint32_t i = _at[p._clockTicket];
    const float left = _entries[i].lifeTime;
    _entries[i] = _entries.back();
    _at[_entries[i].ticket] = i;
    _entries.pop_back();
    _freeTickets.push_back(p._clockTicket);
    p._clock = nullptr;
    return left;
}

float ProjectileClock::LifeTime(const Projectile& p) const { return _entries[_at[p._clockTicket]].lifeTime; }

void ProjectileClock::SetLifeTime(const Projectile& p, float lifeTime) {
    _entries[_at[p._clockTicket]].lifeTime = lifeTime;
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
