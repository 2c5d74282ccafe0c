#include "game/LevelList.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(LevelList)

void LevelList::Reflect(platform::Fields<LevelList>& f) { f.Field("levels", &LevelList::levels); }
