#pragma once
// Where a level's enemies appear: one area for the starting enemies and the candidate
// areas for the waves (each wave picks one of them at random).
#include <vector>

#include "game/AreaBound.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class SpawnAreas final : public platform::Component {
public:
    static void Reflect(platform::Fields<SpawnAreas>& f);

    platform::Ref<AreaBound> startArea;
    std::vector<platform::Ref<AreaBound>> spawnAreas;
};
