#pragma once
// Shows a fraction as the fill of a filled UI image: the player's bar and every grower's
// floating bar. The image shows fills below 0 as empty and above 1 as full.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class Healthbar final : public platform::Component {
public:
    static void Reflect(platform::Fields<Healthbar>& f);

    void Health(float fill);
    platform::Image* BarVisual() const { return _barVisual.Get(); }

private:
    platform::Ref<platform::Image> _barVisual;
};
