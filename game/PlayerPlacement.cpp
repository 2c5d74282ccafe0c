/*
 * Binds the two scene object references to the field names that level content uses.
 */
#include "game/PlayerPlacement.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(PlayerPlacement)

void PlayerPlacement::Reflect(platform::Fields<PlayerPlacement>& f) {
    f.Field("placement", &PlayerPlacement::placement);
    f.Field("lastLine", &PlayerPlacement::lastLine);
}
