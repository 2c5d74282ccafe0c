#include "game/TimedDespawn.h"

#include <algorithm>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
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

float TimedDespawn::Duration() const { return _duration > 0.0f ? _duration : LongestBurst(SceneObject()); }

void TimedDespawn::OnSpawned(platform::Pool& pool) {
    _myPool = &pool;
    _age = 0.0f;
}

void TimedDespawn::OnEnable() {
    _age = 0.0f;
    _playTime = Duration();
}

void TimedDespawn::OnFrame() {
    _age += platform::Time::DeltaTime();
    if (_age < _playTime) return;
    platform::Pool* pool = _myPool.Get();
    if (pool == nullptr || !pool->TryDespawn(SceneObject())) SceneObject().SetActive(false);
}
