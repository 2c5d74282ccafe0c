#pragma once
// Where a level's enemies appear: one area for the starting enemies and the candidate
// areas for the waves (each wave picks one of them at random).
#include <vector>

#include "platform/assets/Reflect.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include "game/AreaBound.h"

class SpawnAreas final : public platform::Component {
public:
    static void Reflect(platform::Fields<SpawnAreas>& f) {
        f.Field("startArea", &SpawnAreas::startArea);
        f.Field("spawnAreas", &SpawnAreas::spawnAreas);
    }

    platform::Ref<AreaBound> startArea;
    std::vector<platform::Ref<AreaBound>> spawnAreas;
};
