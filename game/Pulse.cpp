/*
 * Derives a scale from game time alone and writes it to the object's local x and y.
 */
#include "game/Pulse.h"

#include <cmath>

#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE(Pulse)

void Pulse::Reflect(platform::Fields<Pulse>& f) {
    f.Field("_minScale", &Pulse::_minScale);
    f.Field("_maxScale", &Pulse::_maxScale);
    f.Field("_period", &Pulse::_period);
}

float Pulse::ScaleAt(float t) const {
    if (_period <= 0.0f) return _maxScale;
    // Starts at the minimum and peaks at half a period: by default t = 0.25 gives wave 0.5, scale
    // 1.0.
    const float wave = 0.5f - 0.5f * std::cos(t / _period * 6.2831853f);
    return _minScale + (_maxScale - _minScale) * wave;
}

// Applies the current scale at once instead of waiting for the next frame call.
void Pulse::OnEnable() { OnFrame(); }

void Pulse::OnFrame() {
    const float s = ScaleAt(platform::Time::GameTime());
    Transform().SetLocalScale({s, s, 1.0f});
}
