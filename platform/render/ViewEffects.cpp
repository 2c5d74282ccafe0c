#include "platform/render/ViewEffects.h"

#include "platform/assets/Reflect.h"

namespace platform {

void ViewEffects::Reflect(Fields<ViewEffects>& f) {
    f.Field("shake", &ViewEffects::shake);
    f.Field("vignette", &ViewEffects::vignette);
}

}  // namespace platform
