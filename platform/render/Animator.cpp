/*
 * Holds named float parameters in a list searched from the front and adds up play time frame by
 * frame.
 */
#include "platform/render/Animator.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE_AS(platform::Animator, "Animator")

namespace platform {

void Animator::Reflect(Fields<Animator>& f) {
    f.Field("animation", &Animator::animation);
    f.Field("speed", &Animator::speed);
    f.Field("amplitude", &Animator::amplitude);
    f.Field("period", &Animator::period);
}

void Animator::SetFloat(const std::string& name, float value) {
    for (auto& p : _params)
        if (p.first == name) {
            p.second = value;
            return;
        }
    // Reached only when no name matched, so each name is listed once.
    _params.emplace_back(name, value);
}

float Animator::GetFloat(const std::string& name) const {
    for (const auto& p : _params)
        if (p.first == name) return p.second;
    return 0.0f;
}

// At speed 2 a frame of 0.02 s adds 0.04; at 0 the time stands still.
void Animator::OnFrame() { _playTime += Time::DeltaTime() * speed; }

}  // namespace platform
