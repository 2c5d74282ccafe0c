#include "game/TimedDespawn.h"

#include <algorithm>

#include "game/DespawnClock.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleBurst.h"

GROWER_REGISTER_TYPE(TimedDespawn)

void TimedDespawn::Reflect(platform::Fields<TimedDespawn>& f) {
    f.Field("_duration", &TimedDespawn::_duration);
}

namespace {
// The longest burst on this object or below it (no allocation: effects spawn often).
float LongestBurst(const platform::SceneObject& object) {
    float longest = 0.0f;
    object.ForEachComponent<platform::ParticleBurst>(
        [&](const platform::ParticleBurst& burst) { longest = std::max(longest, burst.duration); });
    for (const platform::Transform* child : object.Transform().Children())
        longest = std::max(longest, LongestBurst(child->SceneObject()));
    return longest;
}
}  // namespace

TimedDespawn::~TimedDespawn() {
    if (_clock != nullptr) _clock->Leave(*this);
}

float TimedDespawn::Duration() const { return _duration > 0.0f ? _duration : LongestBurst(SceneObject()); }

float TimedDespawn::Age() const { return _clock != nullptr ? _clock->Age(*this) : _age; }

void TimedDespawn::OnSpawned(platform::Pool& pool) {
    _myPool = &pool;
    _age = 0.0f;
    if (_clock != nullptr) _clock->SetAge(*this, 0.0f);
}

// Listed as it becomes live, so that the clock's order is the order of becoming live; the
// age counts from the first frame on, in the frames the engine would have called OnFrame in.
void TimedDespawn::OnEnable() {
    _age = 0.0f;
    _playTime = Duration();
    if (_clock == nullptr)
        platform::Engine::Current().Service<DespawnClock>().Join(*this, _playTime, _firstFrameSeen);
}

void TimedDespawn::OnFirstFrame() {
    _firstFrameSeen = true;
    if (_clock != nullptr) _clock->StartCounting(*this);
}

void TimedDespawn::OnDisable() {
    if (_clock != nullptr) _age = _clock->Leave(*this);
}

void TimedDespawn::Expire() {
    platform::Pool* pool = _myPool.Get();
    if (pool == nullptr || !pool->TryDespawn(SceneObject())) SceneObject().SetActive(false);
}

void TimedDespawn::AskForExpire() const {
    if (const platform::Pool* pool = _myPool.Get()) pool->AskForDespawn(SceneObject());
}
