#pragma once
// Breathes its object's scale between `_minScale` and `_maxScale` once every `_period`
// seconds of game time (a smooth rise and fall), for a marker that catches the eye. All
// pulses run in step from the time, so markers shown in the same frame beat together.
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}

class Pulse final : public platform::Component {
public:
    static void Reflect(platform::Fields<Pulse>& f);

    // The scale at game time t.
    float ScaleAt(float t) const;

private:
    void OnEnable() override;
    void OnFrame() override;

    float _minScale = 0.8f;
    float _maxScale = 1.2f;
    float _period = 1.0f;
};
