/*
 * Times volleys and deals them: OnFrame adds up game time and calls Fire, which picks targets from
 * the HitTargetRegistry by layer and distance and passes each the event list through ReceiveHit.
 * Fire can also be called directly and leaves the timer alone.
 */
#include "platform/targeting/HitEventEmitter.h"

#include <cmath>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/targeting/HitTarget.h"
#include "platform/targeting/HitTargetRegistry.h"

GROWER_REGISTER_TYPE_AS(platform::HitEventEmitter, "HitEventEmitter")

namespace platform {

void HitEventEmitter::Reflect(Fields<HitEventEmitter>& f) {
    f.Field("fireInterval", &HitEventEmitter::_fireInterval);
    f.Field("range", &HitEventEmitter::_range);
    f.Field("targetLayers", &HitEventEmitter::_targetLayers);
    f.Field("eventInfos", &HitEventEmitter::_eventInfos);
}

void HitEventEmitter::OnEnable() { _timer = 0.0f; }

void HitEventEmitter::OnFrame() {
    _timer += Time::DeltaTime();
    // Handled apart because fmod with a zero interval would give NaN.
    if (_fireInterval <= 0.0f) {
        _timer = 0.0f;
    } else {
        if (_timer < _fireInterval) return;
        // With an interval of 1 s, a timer at 2.3 fires one volley and keeps 0.3.
        _timer = std::fmod(_timer, _fireInterval);
    }
    Fire();
}

int HitEventEmitter::Fire() {
    auto* registry = Engine::Current().FindService<HitTargetRegistry>();
    if (registry == nullptr) return 0;
    // Squaring would turn a negative range into a positive one and hit targets.
    if (_range < 0.0f) return 0;
    const Vector3 origin = Transform().Position();
    const float rangeSq = _range * _range;

    // Pick the targets first: a listener may disable targets (and so edit the registry).
    _scratch.clear();
    for (HitTarget* t : registry->Targets()) {
        if (t->SceneObject().DestroyRequested()) continue;  // destroyed this frame: missing
        const int layer = t->SceneObject().layer;
        if (!_targetLayers.Contains(layer)) continue;
        const Vector3 d = t->Transform().Position() - origin;
        if (glm::dot(d, d) <= rangeSq) _scratch.push_back(t);
    }
    int hits = 0;
    for (HitTarget* t : _scratch) {
        if (!IsLive()) break;  // a listener switched this emitter off
        // An earlier listener in this volley may have disabled this target.
        if (!t->IsLive()) continue;
        const HitRecord record{this, t, glm::length(t->Transform().Position() - origin)};
        t->ReceiveHit(_eventInfos, record);
        ++hits;
    }
    return hits;
}

}  // namespace platform
