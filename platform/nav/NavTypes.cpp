// Reflection and registration of the authored navigation boxes (NavBoxes.h has no .cpp of
// its own); the surface, the agent and the build settings declare theirs in their own .cpp.
#include "platform/assets/TypeRegistry.h"
#include "platform/nav/NavBoxes.h"

namespace platform {

void NavBox::Reflect(Fields<NavBox>& f) {
    f.Field("center", &NavBox::_center);
    f.Field("size", &NavBox::_size);
}

void NavGround::Reflect(Fields<NavGround>& f) { f.Inherit<NavBox>(); }
void NavMeshObstacleVolume::Reflect(Fields<NavMeshObstacleVolume>& f) { f.Inherit<NavBox>(); }

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::NavGround, "NavGround")
GROWER_REGISTER_TYPE_AS(platform::NavMeshObstacleVolume, "NavMeshObstacleVolume")
