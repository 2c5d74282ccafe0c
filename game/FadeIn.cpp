/*
 * Enabling the component sets its age to zero; each frame then adds the frame's time and writes
 * the eased alpha until the age has reached the duration.
 */
#include "game/FadeIn.h"

#include <algorithm>

#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/WorldCanvas.h"

GROWER_REGISTER_TYPE(FadeIn)

void FadeIn::Reflect(platform::Fields<FadeIn>& f) { f.Field("_duration", &FadeIn::_duration); }

void FadeIn::OnEnable() {
    _age = 0.0f;
    Apply();
}

void FadeIn::OnFrame() {
    if (_duration > 0.0f && _age >= _duration) return;
    _age += platform::Time::DeltaTime();
    Apply();
}

void FadeIn::Apply() {
    platform::WorldCanvas* canvas = SceneObject().GetComponent<platform::WorldCanvas>();
    if (canvas == nullptr) return;
    const float t = _duration > 0.0f ? std::clamp(_age / _duration, 0.0f, 1.0f) : 1.0f;
    // Quadratic ease-out: halfway through, t = 0.5 gives 1 - 0.25 = 0.75.
    canvas->alpha = 1.0f - (1.0f - t) * (1.0f - t);
}
