#include "game/DespawnClock.h"

#include <algorithm>

#include "game/TimedDespawn.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

DespawnClock::DespawnClock(platform::Engine& engine) : _engine(engine) {
    _hookToken = engine.FrameHooks().frameStart.Join([this] { Step(); });
}

DespawnClock::~DespawnClock() {
    _engine.FrameHooks().frameStart.Leave(_hookToken);
    // Normally empty: scenes (and their effects) go before the services.
    for (const Entry& e : _entries)
        if (e.effect != nullptr) e.effect->_clock = nullptr;
}

void DespawnClock::Join(TimedDespawn& t, float playTime, bool counting) {
    if (!_stepping && _entries.size() >= 4 * _count + 64) Tidy();  // churn without frames
    t._clock = this;
    t._clockAt = _dropped + _entries.size();
    _entries.push_back({&t, 0.0f, playTime, counting});
    ++_count;
}

void DespawnClock::StartCounting(const TimedDespawn& t) { _entries[t._clockAt - _dropped].counting = true; }

float DespawnClock::Leave(TimedDespawn& t) {
    Entry& e = _entries[t._clockAt - _dropped];
    e.effect = nullptr;
    t._clock = nullptr;
    --_count;
    return e.age;
}

float DespawnClock::Age(const TimedDespawn& t) const { return _entries[t._clockAt - _dropped].age; }

void DespawnClock::SetAge(const TimedDespawn& t, float age) { _entries[t._clockAt - _dropped].age = age; }

void DespawnClock::Step() {
    // The same addition, in the same single precision, as each effect's own count did. The
    // ages are added first and the effects whose time came are sent back after, in list
    // order: an effect that an earlier one's return took off the list (or put back on it
    // afresh) is a hole by then and is skipped, as the frame pass would have skipped it.
    const float dt = platform::Time::DeltaTime();
    _due.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.effect == nullptr || !e.counting) continue;
        e.age += dt;
        if (e.age >= e.playTime) _due.push_back(i);
    }
    _stepping = true;
    // A return reads the effect, its object, the pool's index and the object's lists, all
    // long untouched and each found through the one before: they are asked for a few
    // returns ahead in steps, each once the step before has brought what it reads.
    constexpr std::size_t ahead = 8;
    const auto effect = [&](std::size_t k) -> const TimedDespawn* {
        return k < _due.size() ? _entries[_due[k]].effect : nullptr;
    };
    for (std::size_t k = 0; k < ahead; ++k) __builtin_prefetch(effect(k));
    for (std::size_t k = 0; k < _due.size(); ++k) {
        if (const TimedDespawn* t = effect(k + ahead)) __builtin_prefetch(t);
        if (const TimedDespawn* t = effect(k + ahead / 2)) {
            const char* object = reinterpret_cast<const char*>(&t->SceneObject());
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
        }
        if (const TimedDespawn* t = effect(k + ahead / 4)) t->AskForExpire();
        const Entry& e = _entries[_due[k]];
        if (e.effect == nullptr) continue;
        e.effect->Expire();  // may list others: `e` is not read again
    }
    _stepping = false;
    Tidy();
}

void DespawnClock::Tidy() {
    std::size_t front = 0;
    while (front < _entries.size() && _entries[front].effect == nullptr) ++front;
    if (front == _entries.size()) {
        _dropped += _entries.size();
        _entries.clear();
        return;
    }
    // Front holes go once they are half the list: the copy stays linear overall.
    if (front > 0 && 2 * front >= _entries.size()) {
        _entries.erase(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(front));
        _dropped += front;
    }
    if (_entries.size() < 4 * _count + 64) return;
    std::size_t w = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (TimedDespawn* t = _entries[i].effect) {
            _entries[w] = _entries[i];
            t->_clockAt = _dropped + w;
            ++w;
        }
    _entries.resize(w);
}
