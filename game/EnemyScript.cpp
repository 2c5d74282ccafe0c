/*
 * Lets asset files set the starting count, the wave interval and the list of wave sizes.
 */
#include "game/EnemyScript.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(EnemyScript)

void EnemyScript::Reflect(platform::Fields<EnemyScript>& f) {
    f.Field("startEnemyCount", &EnemyScript::startEnemyCount);
    f.Field("waveInterval", &EnemyScript::waveInterval);
    f.Field("waveEnemyCount", &EnemyScript::waveEnemyCount);
}
