#pragma once
// The scene's directional light (its object's forward axis is the light's direction) and
// the ambient colour. The first live light is the one the renderer uses.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
    // Background colour the frame is cleared with (and the fog's colour).
    Color background{0.45f, 0.62f, 0.85f, 1.0f};
    // Exponential-squared fog density per world unit; 0 turns fog off.
    float fogDensity = 0.0f;

    static void Reflect(Fields<Light>& f);

    static Light* Main() { return _main; }
    void OnEnable() override {
        if (_main == nullptr) _main = this;
    }
    void OnDisable() override {
        if (_main == this) _main = nullptr;
    }

private:
    static inline Light* _main = nullptr;
};

}  // namespace platform
