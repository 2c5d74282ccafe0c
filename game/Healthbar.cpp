#include "game/Healthbar.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(Healthbar)

void Healthbar::Health(float fill) {
    if (_barVisual) _barVisual->SetFillAmount(fill);
}
