/*
 * Hands a health fraction on to a UI image unclamped, or drops it without one.
 */
#include "game/Healthbar.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(Healthbar)

void Healthbar::Reflect(platform::Fields<Healthbar>& f) { f.Field("_barVisual", &Healthbar::_barVisual); }

void Healthbar::Health(float fill) {
    if (_barVisual) _barVisual->SetFillAmount(fill);
}
