/*
 * Ties the keys of a gun's data file to the members they fill, so the two must change together.
 */
#include "game/GunData.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(GunData)

void GunData::Reflect(platform::Fields<GunData>& f) {
    f.Field("cooldown", &GunData::cooldown);
    f.Field("projectileSpeed", &GunData::projectileSpeed);
    f.Field("pellets", &GunData::pellets);
    f.Field("spread", &GunData::spread);
    f.Field("projectileTemplate", &GunData::projectileTemplate);
}
