/*
 * Exposes both area fields to reflection under names matching the members.
 */
#include "game/SpawnAreas.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(SpawnAreas)

void SpawnAreas::Reflect(platform::Fields<SpawnAreas>& f) {
    f.Field("startArea", &SpawnAreas::startArea);
    f.Field("spawnAreas", &SpawnAreas::spawnAreas);
}
