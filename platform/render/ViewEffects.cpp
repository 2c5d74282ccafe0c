/*
 * Registers the view effects and lists their two values for reflection; GlRenderer reads them each
 * frame.
 */
#include "platform/render/ViewEffects.h"

#include "platform/assets/TypeRegistry.h"

namespace platform {

void ViewEffects::Reflect(Fields<ViewEffects>& f) {
    f.Field("shake", &ViewEffects::shake);
    f.Field("vignette", &ViewEffects::vignette);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::ViewEffects, "ViewEffects")
