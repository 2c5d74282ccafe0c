/*
 * Exposes an enemy kind's numbers to asset files under the members' own names.
 */
#include "game/EnemyData.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(EnemyData)

void EnemyData::Reflect(platform::Fields<EnemyData>& f) {
    f.Field("hitpoints", &EnemyData::hitpoints);
    f.Field("endScale", &EnemyData::endScale);
    f.Field("attackInterval", &EnemyData::attackInterval);
}
