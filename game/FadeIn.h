#pragma once
// Fades a floating canvas (the WorldCanvas on its object) in each time the object is
// enabled: its alpha goes from 0 to 1 over `_duration` seconds of game time, eased out. A
// pooled health bar thus fades in at an enemy's first hit. A duration of 0 or less shows it
// at once.
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
class WorldCanvas;
}  // namespace platform

class FadeIn final : public platform::Component {
public:
    static void Reflect(platform::Fields<FadeIn>& f);

    float Duration() const { return _duration; }
    float Progress() const { return _age; }

private:
    void OnEnable() override;
    void OnFrame() override;
    void Apply();

    float _duration = 0.25f;
    float _age = 0.0f;
};
