#pragma once
// The scene's directional light (its object's forward axis is the light's direction) and
// the ambient colour. The renderer uses the live light of the highest `priority`; among
// equals, the first one enabled. A level can thus bring its own look (a night light with
// priority 1, say) over the main scene's light, which comes back when the level goes.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/render/LiveList.h"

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
    int priority = 0;

    static void Reflect(Fields<Light>& f);

    static Light* Main() { return _main; }
    void OnEnable() override {
        LiveList<Light>::Add(this, _index);
        _order = ++_enableCount;
        Choose();
    }
    void OnDisable() override {
        LiveList<Light>::Remove(this, _index);
        Choose();
    }

private:
    static void Choose() {
        _main = nullptr;
        for (Light* l : LiveList<Light>::All())
            if (_main == nullptr || l->priority > _main->priority ||
                (l->priority == _main->priority && l->_order < _main->_order))
                _main = l;
    }

    static inline Light* _main = nullptr;
    static inline unsigned long long _enableCount = 0;
    int _index = -1;
    unsigned long long _order = 0;
};

}  // namespace platform
